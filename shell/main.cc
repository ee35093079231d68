// The entry of discorb: checks that it runs in a terminal, runs the program on the real file
// system and terminal, gives the terminal back, and only then writes to standard error why
// the run ended (the full screen would hide it otherwise).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <streambuf>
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
    {"capacity", 0, "N",
     "let the index grow to N CDs (75 to 32767; default 75); a catalogue always opens "
     "with all its CDs. The DOS program reads only the first 75 of a larger one."},
};

const discorb::CommandLineSpec CommandLine{
    "discorb", "[-l] [--capacity N]",
    "A catalogue of compact discs, kept in the current directory\n"
    "(orb5.dat, orb5ndx.dat, deleted.dat, lyrics/).",
    Options,
    "Environment:\n"
    "  DISCORB_CAPACITY   the capacity when --capacity is not given\n"
    "  DISCORB_PRINTER    where PRN output goes: unset, the default CUPS printer;\n"
    "                     else a CUPS queue, or a file or device path beginning\n"
    "                     with \"/\" or \".\" (appended to)\n"
    "  DISCORB_PRINT_RAW  1: every CUPS job raw, in the PC character set (for a raw\n"
    "                     queue); otherwise text, as UTF-8, for any printer",
    true, discorb::ExitUsage};

// A C++ stream onto a stdio stream, for the command line's answers and refusals.
class StdioBuffer : public std::streambuf {
 public:
  explicit StdioBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    return traits_type::eq_int_type(c, traits_type::eof()) ? traits_type::not_eof(c)
                                                           : std::fputc(c, file_);
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<size_t>(count), file_));
  }

 private:
  std::FILE* file_;
};

// The command line is parsed only when there is one. The parsing speaks through C++ streams,
// and setting those up (the C++ locale with its facets) would cost every plain start some
// 350 KB of memory and part of its start-up, so nothing here includes <iostream>.
// *capacity gets the value of the last --capacity given.
discorb::ParsedArguments ParseArguments(int argc, char** argv, std::optional<std::string>* capacity) {
  if (argc <= 1) return {};
  StdioBuffer out_buffer(stdout);
  StdioBuffer err_buffer(stderr);
  std::ostream out(&out_buffer);
  std::ostream err(&err_buffer);
  return discorb::ParseCommandLine(
      CommandLine, argc, argv, out, err,
      [capacity](const discorb::ProgramOption& option, std::string_view value) {
        // Looked at after the parse, so that a bad value is refused in one line.
        if (option.name == "capacity") *capacity = std::string(value);
        return std::string();
      });
}

void TellOnStandardError(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> asked_capacity;
  const discorb::ParsedArguments parsed = ParseArguments(argc, argv, &asked_capacity);
  if (parsed.exit_status) return *parsed.exit_status;
  const std::vector<std::string>& arguments = parsed.operands;
  std::string problem;
  int capacity = discorb::DefaultIndexCapacity;
  // Refused before anything else is looked at: no screen, no file.
  if (!discorb::ChooseCapacity(asked_capacity, std::getenv("DISCORB_CAPACITY"), &capacity,
                               &problem)) {
    TellOnStandardError(problem);
    return discorb::ExitUsage;
  }
  if (!discorb::NcursesBackend::CheckTerminal(&problem)) {
    TellOnStandardError(problem);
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
  program.store.IndexCapacity = capacity;
  int status;
  try {
    status = discorb::RunDiscorb(program, arguments);
  } catch (const discorb::TerminationRequested& t) {
    // Only a signal noticed before the catalogue was open gets here.
    terminal.Restore();
    return discorb::ExitSignalled + t.signal_number;
  }
  terminal.Restore();
  if (!program.termination_message.empty()) TellOnStandardError(program.termination_message);
  return status;
}
