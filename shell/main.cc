// The entry of discorb: checks that it runs in a terminal, runs the program on the real file
// system and terminal, gives the terminal back, and only then writes to standard error why
// the run ended (the full screen would hide it otherwise).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "console/ncurses_backend.h"
#include "dosfiles/kill_switch_file_system.h"
#include "dosfiles/posix_file_system.h"
#include "shell/program.h"
#include "toolkit/banner.h"

namespace {

constexpr const char* Usage =
    "Usage: discorb [-l]\n"
    "A catalogue of compact discs, kept in the current directory\n"
    "(orb5.dat, orb5ndx.dat, deleted.dat, lyrics/).\n"
    "\n"
    "  -l         read-only: look at the catalogue, change nothing\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Environment:\n"
    "  DISCORB_PRINTER    where PRN output goes: unset, the default CUPS printer;\n"
    "                     else a CUPS queue, or a file or device path beginning\n"
    "                     with \"/\" or \".\" (appended to)\n"
    "  DISCORB_PRINT_RAW  1: every CUPS job raw, in the PC character set (for a raw\n"
    "                     queue); otherwise text, as UTF-8, for any printer\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && arguments[0] == "--help") {
    std::cout << Usage;
    return 0;
  }
  if (!arguments.empty() && arguments[0] == "--version") {
    std::cout << "discorb " << discorb::VersionText << "\n";
    return 0;
  }
  std::string problem;
  if (!discorb::NcursesBackend::CheckTerminal(&problem)) {
    std::cerr << problem << "\n";
    return discorb::ExitUsage;
  }

  // A printer connection or device that goes away mid-job must end that job, not the run:
  // writes to it then fail instead of raising SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  discorb::PosixFileSystem posix;
  // Only the crash-safety tests set DISCORB_TEST_KILL_AT.
  const auto kill_switch = discorb::KillSwitchFileSystem::FromEnvironment();
  discorb::FileSystem& fs = kill_switch ? *kill_switch : static_cast<discorb::FileSystem&>(posix);
  discorb::NcursesBackend terminal;
  discorb::Program program(fs, terminal,
                           discorb::ChoosePrinter(std::getenv("DISCORB_PRINTER"),
                                                  std::getenv("DISCORB_PRINT_RAW")));
  int status;
  try {
    status = discorb::RunDiscorb(program, arguments);
  } catch (const discorb::TerminationRequested& t) {
    terminal.Restore();
    return 128 + t.signal_number;
  }
  terminal.Restore();
  if (!program.termination_message.empty()) std::cerr << program.termination_message << "\n";
  return status;
}
