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
    "Usage: discorb [-l] [--capacity N]\n"
    "A catalogue of compact discs, kept in the current directory\n"
    "(orb5.dat, orb5ndx.dat, deleted.dat, lyrics/).\n"
    "\n"
    "  -l            read-only: look at the catalogue, change nothing\n"
    "  --capacity N  let the index grow to N CDs (75 to 32767; default 75, or\n"
    "                DISCORB_CAPACITY); a catalogue always opens all its CDs\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "The DOS program reads only the first 75 CDs of a larger catalogue.\n"
    "PRN output goes to the default CUPS printer, or to the one DISCORB_PRINTER names:\n"
    "a CUPS queue, or a file or device path beginning with \"/\" or \".\" (appended to).\n";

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
  int capacity = discorb::DefaultIndexCapacity;
  // Refused before anything else is looked at: no screen, no file.
  if (!discorb::TakeCapacityOption(arguments, std::getenv("DISCORB_CAPACITY"), &capacity,
                                   &problem)) {
    std::cerr << problem << "\n";
    return discorb::ExitUsage;
  }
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
  discorb::Program program(fs, terminal, discorb::ChoosePrinter(std::getenv("DISCORB_PRINTER")));
  program.store.IndexCapacity = capacity;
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
