// Entry of discorb-upgrade: a first "--help" or "--version" answers and ends the run;
// otherwise the catalogue in the current directory is upgraded and the upgrade's status is
// the exit status.
#include <cstdio>
#include <exception>
#include <iostream>

#include "console/console.h"
#include "console/stdout_backend.h"
#include "dosfiles/command_line.h"
#include "dosfiles/file_services.h"
#include "dosfiles/posix_file_system.h"
#include "upgrade/upgrade.h"

namespace {

// The upgrade reads no arguments: whatever is given besides a first --help or --version is
// passed over.
const discorb::CommandLineSpec CommandLine{
    "discorb-upgrade", "[--help | --version]",
    "Converts the version 4 catalogue in the current directory (\"cd-index.dat\" and\n"
    "\"discorb.dat\") into the current layout (\"orb5.dat\" and \"orb5ndx.dat\"),\n"
    "keeping the CDs of the old index in its order. The old files are only read. An\n"
    "existing catalogue is replaced only when the new one has been written\n"
    "completely.",
    {},
    "Exit status: 0 when the upgrade is complete, 1 when it failed.",
    true};

int RunUpgrade() {
  discorb::PosixFileSystem file_system;
  discorb::FileServices files(file_system);
  discorb::CheckDosVersion(files);
  discorb::StdoutBackend terminal;
  discorb::Console console(terminal);
  return discorb::UpgradeCatalogue(files, console);
}

}  // namespace

int main(int argc, char** argv) {
  const discorb::ParsedArguments parsed =
      discorb::ParseCommandLine(CommandLine, argc, argv, std::cout, std::cerr);
  if (parsed.exit_status) return *parsed.exit_status;
  try {
    return RunUpgrade();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "discorb-upgrade: %s\n", failure.what());
    return 1;
  }
}
