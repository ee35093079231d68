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
#include "dosfiles/command_line.h"
#include "dosfiles/kill_switch_file_system.h"
#include "dosfiles/posix_file_system.h"
#include "shell/program.h"

namespace {

// "-l" is read by the start-up itself, as the first argument only; every argument reaches it
// as it was given.
const discorb::ProgramOption Options[] = {
    {"", 'l', "", "read-only: look at the catalogue, change nothing", true},
};

const discorb::CommandLineSpec CommandLine{
    "discorb", "[-l]",
    "A catalogue of compact discs, kept in the current directory\n"
    "(orb5.dat, orb5ndx.dat, deleted.dat, lyrics/).",
    Options,
    "Environment:\n"
    "  DISCORB_PRINTER    where PRN output goes: unset, the default CUPS printer;\n"
    "                     else a CUPS queue, or a file or device path beginning\n"
    "                     with \"/\" or \".\" (appended to)\n"
    "  DISCORB_PRINT_RAW  1: every CUPS job raw, in the PC character set (for a raw\n"
    "                     queue); otherwise text, as UTF-8, for any printer",
    true, discorb::ExitUsage};

}  // namespace

int main(int argc, char** argv) {
  const discorb::ParsedArguments parsed =
      discorb::ParseCommandLine(CommandLine, argc, argv, std::cout, std::cerr);
  if (parsed.exit_status) return *parsed.exit_status;
  const std::vector<std::string>& arguments = parsed.operands;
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
    // Only a signal noticed before the catalogue was open gets here.
    terminal.Restore();
    return discorb::ExitSignalled + t.signal_number;
  }
  terminal.Restore();
  if (!program.termination_message.empty()) std::cerr << program.termination_message << "\n";
  return status;
}
