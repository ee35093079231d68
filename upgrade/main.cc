// Entry of discorb-upgrade: "--help" and "--version" answer and end; otherwise the catalogue
// in the current directory is upgraded and the upgrade's status is the exit status.
#include <cstdio>
#include <cstring>
#include <exception>

#include "console/console.h"
#include "console/stdout_backend.h"
#include "dosfiles/file_services.h"
#include "dosfiles/posix_file_system.h"
#include "upgrade/upgrade.h"

namespace {

constexpr const char* Usage =
    "Usage: discorb-upgrade [--help | --version]\n"
    "\n"
    "Converts the version 4 catalogue in the current directory (\"cd-index.dat\" and\n"
    "\"discorb.dat\") into the current layout (\"orb5.dat\" and \"orb5ndx.dat\"), keeping the\n"
    "CDs of the old index in its order. The old files are only read. An existing catalogue\n"
    "is replaced only when the new one has been written completely.\n"
    "\n"
    "Exit status: 0 when the upgrade is complete, 1 when it failed.\n";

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
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("discorb-upgrade 5.01 Budget Edition");
    return 0;
  }
  try {
    return RunUpgrade();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "discorb-upgrade: %s\n", failure.what());
    return 1;
  }
}
