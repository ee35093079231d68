// Start-up and the main procedure: the order in which a run of discorb comes up, loads the
// catalogue, shows the main menu and ends. A failure that escapes a feature ends the run with
// "Program terminated due to error."; a catalogue that cannot be opened with the
// missing-or-corrupted message. Both are shown on row 0 and kept for standard error, because
// the terminal is given back when the program ends.
#include "shell/program.h"

#include <exception>

#include "toolkit/colours.h"
#include "toolkit/messages.h"
#include "toolkit/start_up.h"

namespace discorb {

namespace {

void ShowTermination(Program& p, std::string_view message) {
  ClearScreen(p.console);
  Beep(p.tk);
  WriteTextMono(p.console, 0, 0, message, MonoStyle{});
  p.termination_message = std::string(message);
}

// How opening the catalogue went.
struct Opening {
  bool open = true;                    // false: the run ends (termination_message says why)
  int exit_status = ExitNormal;        // the run's status when it ends here
  FileStatus index_written = Status::Ok;  // the write of an index rebuilt at opening
};

// Opens the catalogue, rebuilding the index from the data file when it is missing or
// unreadable. A rebuilt index that could not be written leaves the catalogue open with
// the index in memory; the next index write tries again.
Opening OpenCatalogue(Program& p) {
  WriteConsoleLine(p.console, "Please wait, reading index ...");
  switch (LoadCatalogue(p.store)) {
    case CatalogueState::CatalogueOpen:
      return {};
    case CatalogueState::IndexMissing:
      return {true, ExitNormal, RebuildIndex(p.store)};
    case CatalogueState::CatalogueLocked:
      p.termination_message = LockedMessage(p.store.catalogue_lock.Holder());
      return {false, ExitLocked};
    case CatalogueState::CatalogueUnusable:
      break;
  }
  ShowTermination(p, DataTermination);
  return {false, ExitTerminated};
}

void Leave(Program& p) {
  // Every record was flushed when it was appended; the close has nothing left to lose.
  p.files.FileResult = CloseCatalogue(p.store);
  ClearScreen(p.console);
  SetCursorPosition(p.console, 0, 0);
  ShowCursor(p.console);
}

}  // namespace

std::string LockedMessage(std::string_view holder) {
  const std::string who =
      holder.empty() ? std::string("another discorb is changing the catalogue in this directory")
                     : "the catalogue in this directory is open in " + std::string(holder);
  return "discorb: " + who + "; use \"discorb -l\" to look at it read-only.";
}

int MainProcedure(Program& p) {
  try {
    const Opening opening = OpenCatalogue(p);
    if (!opening.open) return opening.exit_status;
    ApplyStoredScheme(p.tk, p.store);
    try {
      // Told once the colours are set.
      ReportFileError(p.tk, opening.index_written, IndexFileName);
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
  StartUp(p.tk, p.store, arguments);
  return MainProcedure(p);
}

}  // namespace discorb
