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
bool OpenCatalogue(Program& p, int* status) {
  WriteConsoleLine(p.console, "Please wait, reading index ...");
  switch (LoadCatalogue(p.store)) {
    case CatalogueState::CatalogueOpen:
      return true;
    case CatalogueState::IndexMissing:
      RebuildIndex(p.store);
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
    if (!OpenCatalogue(p, &status)) return status;
    ApplyStoredScheme(p);
    RunMainMenu(p);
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
