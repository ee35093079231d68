// One run of discorb: every subsystem's state, owned together and wired up in the order the
// subsystems build on each other, so that each test can start from a fresh program.
#pragma once

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "cdedit/cdedit.h"
#include "console/console.h"
#include "dosfiles/file_services.h"
#include "store/store.h"
#include "toolkit/menu_screen.h"
#include "toolkit/toolkit.h"

namespace discorb {

// The menus' selections survive between visits.
struct ShellState {
  int16_t MainSelection = 3;
  int16_t SearchSelection = 2;
  int16_t PrintSelection = 2;
  int16_t UtilitiesSelection = 2;
};

struct Program {
  Program(FileSystem& fs, TerminalBackend& terminal)
      : files(fs), console(terminal), store(files), tk(console, files, store.ReadOnlyMode, store.ui), cdedit(tk, store), catalogue(cdedit) {}
  FileServices files;
  Console console;
  Store store;
  Toolkit tk;
  CdEdit cdedit;
  Catalogue catalogue;
  ShellState shell;
  // Why the run ended, for standard error once the terminal is restored; empty after a
  // normal exit.
  std::string termination_message;
};

// Exit statuses of discorb.
constexpr int ExitNormal = 0;
constexpr int ExitTerminated = 1;  // one of the two termination messages
constexpr int ExitUsage = 2;       // not started from a terminal
constexpr int ExitLocked = 3;      // another discorb is changing this catalogue

inline constexpr std::string_view ErrorTermination = "Program terminated due to error.";
inline constexpr std::string_view DataTermination =
    "Program terminated due to missing or corrupted data files.";
inline constexpr std::string_view LockedMessage =
    "discorb: another discorb is changing the catalogue in this directory; "
    "use \"discorb -l\" to look at it read-only.";

// Start-up, then the main procedure; `arguments` excludes argv[0]. Returns the exit status.
int RunDiscorb(Program& program, const std::vector<std::string>& arguments);
int MainProcedure(Program& program);
// The main menu loop; returns when the user confirms "Exit Discorb".
void RunMainMenu(Program& program);
void UtilitiesMenu(Program& program);

}  // namespace discorb
