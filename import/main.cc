// Entry of discorb-import: reads every source named on the command line into a catalogue
// record first (a source that cannot be read stops the run before the catalogue is
// touched), then goes to the catalogue's directory and adds them all.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "dosfiles/command_line.h"
#include "dosfiles/file_services.h"
#include "dosfiles/posix_file_system.h"
#include "import/cdio_drive.h"
#include "import/import_cds.h"
#include "import/imported_cd.h"
#include "import/read_source.h"
#include "store/store.h"

namespace {

const discorb::ProgramOption Options[] = {
    {"dir", 0, "DIR", "the catalogue's directory"},
    {"code", 0, "CODE",
     "the CD's code (one SOURCE only); otherwise one is made up from the artist and title "
     "that no CD of the catalogue has"},
    {"dry-run", 0, "", "show the CD as it would be stored; change nothing"},
    {"allow-duplicates", 0, "",
     "add a CD even when the catalogue holds one with the same artist, title and track "
     "titles (otherwise it is passed over and the report names that CD's code)"},
};

const discorb::CommandLineSpec CommandLine{
    "discorb-import", "[OPTION]... SOURCE...",
    "Adds one CD for each SOURCE to the discorb catalogue in DIR (default: the\n"
    "current directory), with its artist, title, tracks and times. A SOURCE is\n"
    "  a CUE sheet (.cue) of a rip: the last track's time comes from its WAV file;\n"
    "  a freedb/xmcd file;\n"
    "  a disc in a drive (/dev/cdrom) or a disc image (.cue/.bin, .toc, .nrg): the\n"
    "  times from its table of contents, the names from its CD-Text.",
    Options,
    "Exit status: 0 when every CD was added or passed over as already there, 1 when\n"
    "nothing was added (a source cannot be read, the index is full, the code is\n"
    "taken, a write failed), 2 for bad arguments, 3 when another discorb is changing\n"
    "the catalogue.",
    false, discorb::ImportUsage};

struct Arguments {
  std::string dir = ".";
  std::string code;
  bool code_given = false;
  bool dry_run = false;
  bool allow_duplicates = false;
  std::vector<std::string> sources;
};

std::string TakeOption(Arguments& a, const discorb::ProgramOption& option, std::string_view value) {
  if (option.name == "dir") a.dir = value;
  if (option.name == "dry-run") a.dry_run = true;
  if (option.name == "allow-duplicates") a.allow_duplicates = true;
  if (option.name == "code") {
    a.code = value;
    a.code_given = true;
  }
  return {};
}

// An error text, or empty when the arguments are good.
std::string Check(const Arguments& a) {
  if (a.sources.empty()) return "no SOURCE given";
  if (a.code_given && a.sources.size() > 1) return "--code gives the code of one SOURCE only";
  return {};
}

int Run(const Arguments& a) {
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
  discorb::ImportOptions options;
  options.dry_run = a.dry_run;
  options.code_given = a.code_given;
  options.allow_duplicates = a.allow_duplicates;
  options.dir = a.dir;
  return discorb::ImportCds(store, cds, options, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments a;
  const discorb::ParsedArguments parsed = discorb::ParseCommandLine(
      CommandLine, argc, argv, std::cout, std::cerr,
      [&a](const discorb::ProgramOption& option, std::string_view value) {
        return TakeOption(a, option, value);
      });
  if (parsed.exit_status) return *parsed.exit_status;
  a.sources = parsed.operands;
  const std::string problem = Check(a);
  if (!problem.empty()) return discorb::RefuseArguments(CommandLine, problem, std::cerr);
  try {
    return Run(a);
  } catch (const std::exception& failure) {
    std::cerr << "discorb-import: " << failure.what() << "; nothing was imported.\n";
    return discorb::ImportFailed;
  }
}
