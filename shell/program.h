// One run of discorb: every subsystem's state, owned together and wired up in the order the
// subsystems build on each other, so that each test can start from a fresh program.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "cdedit/cdedit.h"
#include "console/console.h"
#include "dosfiles/file_services.h"
#include "store/store.h"
#include "toolkit/menu_screen.h"
#include "toolkit/messages.h"
#include "toolkit/printer.h"
#include "toolkit/recording_printer.h"
#include "toolkit/toolkit.h"

namespace discorb {

// The menus' selections survive between visits.
struct ShellState {
  int16_t main_selection = 3;
  int16_t utilities_selection = 2;
};

struct Program {
  // Without a printer of its own a program prints into a recording printer, so that no test
  // reaches a real one by accident.
  Program(FileSystem& fs, TerminalBackend& terminal)
      : Program(fs, terminal, std::make_unique<RecordingPrinter>()) {}
  // The parts are wired here, and only here: the store tells the user through the toolkit's
  // message line, and the toolkit prints through the printer.
  Program(FileSystem& fs, TerminalBackend& terminal, std::unique_ptr<Printer> the_printer)
      : files(fs), console(terminal), store(files), tk(console, files), store_messages(tk),
        cdedit(tk, store), catalogue(cdedit), printer(std::move(the_printer)) {
    store.ui = &store_messages;
    tk.printer = printer.get();
  }
  FileServices files;
  Console console;
  Store store;
  Toolkit tk;
  MessageLineStoreUi store_messages;
  CdEdit cdedit;
  Catalogue catalogue;
  ShellState shell;
  // Why the run ended, for standard error once the terminal is restored; empty after a
  // normal exit.
  std::string termination_message;
  // Where "PRN" output goes (ChoosePrinter for the real program).
  std::unique_ptr<Printer> printer;
};

// The printer that DISCORB_PRINTER names: unset or empty, the default CUPS destination; a
// value beginning with "/" or ".", that file or device; anything else, that CUPS queue.
// DISCORB_PRINT_RAW set (and not "0") sends every CUPS job raw, in the PC character set.
std::unique_ptr<Printer> ChoosePrinter(const char* setting, const char* raw_setting);

// Exit statuses of discorb.
constexpr int ExitNormal = 0;
constexpr int ExitTerminated = 1;  // one of the two termination messages
constexpr int ExitUsage = 2;       // a bad argument, or not started from a terminal
constexpr int ExitLocked = 3;      // another discorb is changing this catalogue
constexpr int ExitSignalled = 128;  // plus the number of the signal that ended the run

inline constexpr std::string_view ErrorTermination = "Program terminated due to error.";
inline constexpr std::string_view DataTermination =
    "Program terminated due to missing or corrupted data files.";
// The line for standard error when another program holds the catalogue: it names that
// program ("discorb-upgrade (process 4321)", CatalogueLock::Holder) when the host can tell.
std::string LockedMessage(std::string_view holder);

// The capacity asked for: the value of "--capacity" (`option`, when given), else `setting`
// (DISCORB_CAPACITY; null or empty when not set), else the default. False, with the line for
// standard error in *problem, when the value is not a number from 75 to 32767.
bool ChooseCapacity(const std::optional<std::string>& option, const char* setting,
                    int* capacity, std::string* problem);

// Start-up, then the main procedure; `arguments` excludes argv[0]. Returns the exit status.
int RunDiscorb(Program& program, const std::vector<std::string>& arguments);
int MainProcedure(Program& program);
// The main menu loop; returns when the user confirms "Exit Discorb".
void RunMainMenu(Program& program);

}  // namespace discorb
