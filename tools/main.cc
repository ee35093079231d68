// discorb-sample: writes a sample catalogue into a directory, in the current layout (to try
// discorb on) or in the version-4 layout (to try discorb-upgrade on). It never writes over a
// catalogue that is already there.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "dosfiles/file_services.h"
#include "dosfiles/posix_file_system.h"
#include "store/store.h"
#include "tools/sample_catalogue.h"
#include "upgrade/upgrade.h"

namespace {

constexpr const char* Usage =
    "Usage: discorb-sample [--dir D] [--cds N] [--tracks T] [--seed S] [--full]\n"
    "                      [--old-layout]\n"
    "\n"
    "Writes a sample catalogue of N CDs into directory D (created when missing; default:\n"
    "the current directory): \"orb5.dat\", \"orb5ndx.dat\", \"deleted.dat\" and lyric files in\n"
    "\"lyrics\", including older copies of changed CDs and deleted CDs. The same seed gives\n"
    "the same catalogue.\n"
    "\n"
    "  --cds N       CDs in the index: 0 to 32767 (default 40); discorb opens more\n"
    "                than 75 as they are, and takes more with --capacity\n"
    "  --tracks T    every CD with T tracks (1 to 99); default: some of each\n"
    "  --seed S      seed of the generator (default 1)\n"
    "  --full        75 CDs (unless --cds says otherwise), every one with 99 tracks\n"
    "  --old-layout  write \"discorb.dat\" and \"cd-index.dat\" of the version 4 layout,\n"
    "                for discorb-upgrade\n"
    "  --help        show this text\n";

struct Arguments {
  std::string dir = ".";
  discorb::SampleOptions options;
  bool cds_given = false;
  bool old_layout = false;
  bool help = false;
};

bool ParseNumber(const char* text, unsigned long long max, unsigned long long* value) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0' && *value <= max;
}

// An error text, or empty when the arguments are good.
std::string Parse(int argc, char** argv, Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    unsigned long long value = 0;
    if (arg == "--help") {
      args.help = true;
    } else if (arg == "--full") {
      args.options.full = true;
    } else if (arg == "--old-layout") {
      args.old_layout = true;
    } else if (arg == "--dir" && next != nullptr) {
      args.dir = next;
      ++i;
    } else if (arg == "--cds" && ParseNumber(next, discorb::LargestIndexCapacity, &value)) {
      args.options.cds = static_cast<int>(value);
      args.cds_given = true;
      ++i;
    } else if (arg == "--tracks" && ParseNumber(next, discorb::MaxTracks, &value) && value > 0) {
      args.options.tracks = static_cast<int>(value);
      ++i;
    } else if (arg == "--seed" && ParseNumber(next, UINT64_MAX, &value)) {
      args.options.seed = value;
      ++i;
    } else {
      return "bad argument: " + std::string(arg);
    }
  }
  if (args.options.full && !args.cds_given) args.options.cds = discorb::DefaultIndexCapacity;
  return {};
}

bool Present(discorb::FileServices& files, std::string_view name) {
  discorb::DirectoryEntry entry;
  return discorb::FindFirstFile(files, name, discorb::FileAttributes{}, &entry) == discorb::Status::Ok;
}

int Generate(const Arguments& args) {
  std::error_code error;
  std::filesystem::create_directories(args.dir, error);
  if (error || chdir(args.dir.c_str()) != 0) {
    std::fprintf(stderr, "discorb-sample: cannot use directory %s\n", args.dir.c_str());
    return 1;
  }
  discorb::PosixFileSystem file_system;
  discorb::FileServices files(file_system);
  const auto current = {discorb::DataFileName, discorb::IndexFileName, discorb::DeletedFileName};
  const auto old = {discorb::OldDataFileName, discorb::OldIndexFileName};
  for (std::string_view name : args.old_layout ? old : current) {
    if (Present(files, name)) {
      std::fprintf(stderr, "discorb-sample: %s already holds a catalogue (%.*s)\n",
                   args.dir.c_str(), static_cast<int>(name.size()), name.data());
      return 1;
    }
  }
  if (args.old_layout) {
    discorb::WriteOldCatalogue(files, args.options);
  } else {
    std::filesystem::create_directories("lyrics", error);
    if (error) {
      std::fprintf(stderr, "discorb-sample: cannot make directory %s/lyrics\n", args.dir.c_str());
      return 1;
    }
    discorb::WriteSampleCatalogue(files, args.options);
  }
  std::printf("discorb-sample: %d CDs written to %s\n", args.options.cds, args.dir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  const std::string problem = Parse(argc, argv, args);
  if (args.help) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "discorb-sample: %s\n%s", problem.c_str(), Usage);
    return 2;
  }
  try {
    return Generate(args);
  } catch (const discorb::SampleError& failure) {
    std::fprintf(stderr, "discorb-sample: %s\n", failure.what());
    return 1;
  }
}
