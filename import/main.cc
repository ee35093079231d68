// Entry of discorb-import: reads every source named on the command line into a catalogue
// record first (a source that cannot be read stops the run before the catalogue is
// touched), then goes to the catalogue's directory and adds them all.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "dosfiles/file_services.h"
#include "dosfiles/posix_file_system.h"
#include "import/cdio_drive.h"
#include "import/import_cds.h"
#include "import/imported_cd.h"
#include "import/read_source.h"
#include "store/capacity_setting.h"
#include "store/store.h"

namespace {

constexpr const char* Usage =
    "Usage: discorb-import [--dir DIR] [--code CODE] [--capacity N] [--dry-run]\n"
    "                      SOURCE...\n"
    "\n"
    "Adds one CD for each SOURCE to the discorb catalogue in DIR (default: the current\n"
    "directory), with its artist, title, tracks and times. A SOURCE is\n"
    "  a CUE sheet (.cue) of a rip: the last track's time comes from its WAV file;\n"
    "  a freedb/xmcd file;\n"
    "  a disc in a drive (/dev/cdrom) or a disc image (.cue/.bin, .toc, .nrg): the\n"
    "  times from its table of contents, the names from its CD-Text.\n"
    "\n"
    "  --dir DIR    the catalogue's directory\n"
    "  --code CODE  the CD's code (one SOURCE only); otherwise one is made up from the\n"
    "               artist and title that no CD of the catalogue has\n"
    "  --capacity N let the index grow to N CDs (75 to 32767; default 75, or\n"
    "               DISCORB_CAPACITY)\n"
    "  --dry-run    show the CD as it would be stored; change nothing\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status: 0 when every CD was added, 1 when nothing was (a source cannot be read,\n"
    "the index is full, the code is taken, a write failed), 2 for bad arguments, 3 when\n"
    "another discorb is changing the catalogue.\n";

struct Arguments {
  std::string dir = ".";
  std::string code;
  bool code_given = false;
  std::string capacity;  // as given
  bool capacity_given = false;
  bool dry_run = false;
  std::vector<std::string> sources;
};

// An error text, or empty when the arguments are good.
std::string Parse(const std::vector<std::string>& args, Arguments& a) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "--dir" && has_value) {
      a.dir = args[++i];
    } else if (arg == "--code" && has_value) {
      a.code = args[++i];
      a.code_given = true;
    } else if (arg == discorb::CapacityOption && has_value) {
      a.capacity = args[++i];
      a.capacity_given = true;
    } else if (arg.starts_with("--capacity=")) {
      a.capacity = arg.substr(arg.find('=') + 1);
      a.capacity_given = true;
    } else if (arg == "--dry-run") {
      a.dry_run = true;
    } else if (arg == "--") {
      a.sources.insert(a.sources.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return "unknown option or missing value: " + arg;
    } else {
      a.sources.push_back(arg);
    }
  }
  if (a.sources.empty()) return "no SOURCE given";
  if (a.code_given && a.sources.size() > 1) return "--code gives the code of one SOURCE only";
  return {};
}

// The capacity asked for by the option or, without it, by DISCORB_CAPACITY (an empty one is
// not set). False with the one line of refusal written when it is not a number from 75 to
// 32767.
bool ChooseCapacity(const Arguments& a, int* capacity) {
  *capacity = discorb::DefaultIndexCapacity;
  const char* setting = std::getenv("DISCORB_CAPACITY");
  if (!a.capacity_given && (setting == nullptr || *setting == '\0')) return true;
  const std::string value = a.capacity_given ? a.capacity : setting;
  if (discorb::ParseCapacity(value, capacity)) return true;
  std::cerr << "discorb-import: "
            << discorb::CapacityRefusal(
                   a.capacity_given ? discorb::CapacityOption : discorb::CapacityVariable, value)
            << "\n";
  return false;
}

int Run(const Arguments& a, int capacity) {
  discorb::CdCode code = discorb::BlankCode;
  if (a.code_given && !discorb::CodeFromArgument(a.code, &code)) {
    std::cerr << "discorb-import: the code " << a.code << " is longer than 6 characters\n";
    return discorb::ImportUsage;
  }
  discorb::CdioDiscDrive drive;
  std::vector<discorb::ImportedCd> cds;
  for (const std::string& source : a.sources) {
    discorb::SourceCd read;
    discorb::ImportedCd cd;
    cd.source = source;
    std::string problem;
    std::vector<std::string> warnings;
    if (!discorb::ReadSource(source, drive, &read, &problem) ||
        !discorb::MakeImportedCd(read, &cd.cd, &warnings, &problem)) {
      std::cerr << "discorb-import: " << source << ": " << problem << "; nothing was imported.\n";
      return discorb::ImportFailed;
    }
    warnings.insert(warnings.begin(), read.warnings.begin(), read.warnings.end());
    for (const std::string& w : warnings) std::cerr << "discorb-import: " << source << ": " << w << "\n";
    cd.track_count = static_cast<int16_t>(read.tracks.size());
    if (a.code_given) cd.cd.Code = code;
    cds.push_back(std::move(cd));
  }
  if (chdir(a.dir.c_str()) != 0) {
    std::cerr << "discorb-import: cannot use the directory " << a.dir << " ("
              << std::strerror(errno) << "); nothing was imported.\n";
    return discorb::ImportFailed;
  }
  discorb::PosixFileSystem file_system;
  discorb::FileServices files(file_system);
  discorb::Store store(files);
  store.IndexCapacity = capacity;
  discorb::ImportOptions options;
  options.dry_run = a.dry_run;
  options.code_given = a.code_given;
  options.dir = a.dir;
  return discorb::ImportCds(store, cds, options, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--help") {
    std::cout << Usage;
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    std::cout << "discorb-import 5.01 Budget Edition\n";
    return 0;
  }
  Arguments a;
  const std::string problem = Parse(args, a);
  if (!problem.empty()) {
    std::cerr << "discorb-import: " << problem << "\n" << Usage;
    return discorb::ImportUsage;
  }
  int capacity = discorb::DefaultIndexCapacity;
  if (!ChooseCapacity(a, &capacity)) return discorb::ImportUsage;
  try {
    return Run(a, capacity);
  } catch (const std::exception& failure) {
    std::cerr << "discorb-import: " << failure.what() << "; nothing was imported.\n";
    return discorb::ImportFailed;
  }
}
