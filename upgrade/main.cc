// Entry of discorb-upgrade: a first "--help" or "--version" answers and ends the run;
// otherwise the catalogue in the current directory is upgraded ("--replace": also over a
// catalogue that holds CDs) and the upgrade's status is the exit status.
#include <cstdio>
#include <exception>
#include <iostream>

#include "console/console.h"
#include "console/stdout_backend.h"
#include "dosfiles/command_line.h"
#include "dosfiles/file_services.h"
#include "dosfiles/kill_switch_file_system.h"
#include "dosfiles/posix_file_system.h"
#include "upgrade/upgrade.h"

namespace {

// The upgrade reads no arguments but its one option: whatever else is given besides a first
// --help or --version is passed over.
const discorb::ProgramOption Options[] = {
    {"replace", 0, "",
     "replace a catalogue that already holds CDs here; its files are first kept as "
     "orb5.001 and orb5ndx.001 (or the next free number)"},
};

const discorb::CommandLineSpec CommandLine{
    "discorb-upgrade", "[--replace] | --help | --version",
    "Converts the version 4 catalogue in the current directory (\"cd-index.dat\" and\n"
    "\"discorb.dat\") into the current layout (\"orb5.dat\" and \"orb5ndx.dat\"),\n"
    "keeping the CDs of the old index in its order. The old files are only read. A\n"
    "catalogue that already holds CDs here is left alone unless --replace is given.",
    Options,
    "Exit status: 0 when the upgrade is complete, 1 when it failed or was refused.",
    true};

int RunUpgrade(const discorb::UpgradeOptions& options) {
  discorb::PosixFileSystem posix;
  // Only the crash-safety tests set DISCORB_TEST_KILL_AT.
  const auto kill_switch = discorb::KillSwitchFileSystem::FromEnvironment();
  discorb::FileSystem& file_system =
      kill_switch ? *kill_switch : static_cast<discorb::FileSystem&>(posix);
  discorb::FileServices files(file_system);
  discorb::CheckDosVersion(files);
  discorb::StdoutBackend terminal;
  discorb::Console console(terminal);
  return discorb::UpgradeCatalogue(files, console, options, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  discorb::UpgradeOptions options;
  const discorb::ParsedArguments parsed = discorb::ParseCommandLine(
      CommandLine, argc, argv, std::cout, std::cerr,
      [&options](const discorb::ProgramOption&, std::string_view) {
        options.replace = true;  // the table's only option
        return std::string();
      });
  if (parsed.exit_status) return *parsed.exit_status;
  try {
    return RunUpgrade(options);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "discorb-upgrade: %s\n", failure.what());
    return 1;
  }
}
