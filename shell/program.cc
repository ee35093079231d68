// Start-up and the main procedure: the order in which a run of discorb comes up, loads the
// catalogue, shows the main menu and ends. A failure that escapes a feature ends the run with
// "Program terminated due to error."; a catalogue that cannot be opened with the
// missing-or-corrupted message. Both are shown on row 0 and kept for standard error, because
// the terminal is given back when the program ends.
#include "shell/program.h"

#include <exception>

#include "toolkit/colours.h"
#include "toolkit/messages.h"

namespace discorb {

namespace {

void ShowTermination(Program& p, std::string_view message) {
  ClearScreen(p.console);
  Beep(p.tk);
  WriteTextMono(p.console, 0, 0, message, false, false, false, false);
  p.termination_message = std::string(message);
}

// Opens the catalogue, rebuilding the index from the data file when it is missing or
// unreadable. Returns false when the run cannot go on (termination_message says why).
// A rebuilt index that could not be written leaves *index_written false: the catalogue is
// open with the index in memory, and the next index write tries again.
bool OpenCatalogue(Program& p, int* status, bool* index_written) {
  WriteConsoleLine(p.console, "Please wait, reading index ...");
  switch (LoadCatalogue(p.store)) {
    case CatalogueState::CatalogueOpen:
      return true;
    case CatalogueState::IndexMissing:
      *index_written = RebuildIndex(p.store) == Status::Ok;
      return true;
    case CatalogueState::CatalogueLocked:
      p.termination_message = std::string(LockedMessage);
      *status = ExitLocked;
      return false;
    case CatalogueState::CatalogueUnusable:
      break;
  }
  ShowTermination(p, DataTermination);
  *status = ExitTerminated;
  return false;
}

void ApplyStoredScheme(Program& p) {
  SelectColourScheme(p.tk, p.store.ColourSchemeNumber);
  p.store.IndexHeader = {'o', 'r', 'b', '5', static_cast<uint8_t>(p.store.ColourSchemeNumber)};
  HideCursor(p.console);
}

void Leave(Program& p) {
  if (p.store.DataFileHandle != NoFile) {
    // Every record was flushed when it was appended; the close has nothing left to lose.
    p.files.FileResult = CloseFile(p.files, p.store.DataFileHandle);
    p.store.DataFileHandle = NoFile;
  }
  ClearScreen(p.console);
  SetCursorPosition(p.console, 0, 0);
  ShowCursor(p.console);
}

}  // namespace

int MainProcedure(Program& p) {
  try {
    ConnectStoreMessages(p.tk);
    int status = ExitNormal;
    bool index_written = true;
    if (!OpenCatalogue(p, &status, &index_written)) return status;
    ApplyStoredScheme(p);
    try {
      // Told once the colours are set; FileResult still holds the failed write's status.
      if (!index_written) ReportFileError(p.tk, IndexFileName);
      RunMainMenu(p);
    } catch (const TerminationRequested& termination) {
      // The screens have finished what they had in hand; the catalogue is closed (its lock
      // goes with it) before the terminal is given back.
      Leave(p);
      return ExitSignalled + termination.signal_number;
    }
    Leave(p);
    return ExitNormal;
  } catch (const std::exception&) {
    ShowTermination(p, ErrorTermination);
    return ExitTerminated;
  }
}

int RunDiscorb(Program& p, const std::vector<std::string>& arguments) {
  InitMouse(p.console);
  CheckDosVersion(p.files);
  InitDialogueToolkit(p.tk, arguments);
  return MainProcedure(p);
}

}  // namespace discorb
