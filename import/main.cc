// Entry of discorb-import: reads every source named on the command line into a catalogue
// record first (a source that cannot be read stops the run before the catalogue is
// touched, or with --skip-bad is passed over), then adds them all to the catalogue.
#include <unistd.h>

#include <cstdlib>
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
#include "import/progress_line.h"
#include "import/read_sources.h"
#include "store/capacity_setting.h"
#include "store/store.h"

namespace {

// TakeOption compares these names as text, so a name changed here must change there too: it passes
// over one it does not know without an error. An empty third field marks an option whose value
// TakeOption ignores.
const discorb::ProgramOption Options[] = {
    {"dir", 0, "DIR", "the catalogue's directory"},
    {"code", 0, "CODE",
     "the CD's code (one CD only); otherwise one is made up from the artist and title "
     "that no CD of the catalogue has"},
    {"recursive", 0, "", "read the folders below each folder named too"},
    {"skip-bad", 0, "",
     "add every CD that can be read and list the sources passed over (exit status 1)"},
    {"capacity", 0, "N",
     "let the index grow to N CDs (75 to 32767; default 75, or DISCORB_CAPACITY)"},
    {"dry-run", 0, "", "show the CD as it would be stored; change nothing"},
    {"allow-duplicates", 0, "",
     "add a CD even when the catalogue holds one with the same artist, title and track "
     "titles (otherwise it is passed over and the report names that CD's code)"},
};

const discorb::CommandLineSpec CommandLine{
    "discorb-import", "[OPTION]... SOURCE...",
    "Adds the CDs of the SOURCEs to the discorb catalogue in DIR (default: the\n"
    "current directory), with their artists, titles, tracks and times. A SOURCE is\n"
    "  an audio file (FLAC, MP3, Ogg Vorbis, Opus, M4A, WAV) or a folder of them: the\n"
    "  files of one album make one CD (one per disc), from their tags;\n"
    "  a CUE sheet (.cue) of a rip: the last track's time comes from its audio file;\n"
    "  a freedb/xmcd file;\n"
    "  a disc in a drive (/dev/cdrom) or a disc image (.cue/.bin, .toc, .nrg): the\n"
    "  times from its table of contents, the names from its CD-Text.",
    Options,
    "Exit status: 0 when every CD was added or passed over as already there, 1 when\n"
    "nothing was added (a source cannot be read, the index is full, the code is\n"
    "taken, a write failed) or when --skip-bad passed a source over, 2 for bad\n"
    "arguments, 3 when another discorb is changing the catalogue.",
    false, discorb::ImportUsage};

// TakeOption fills this during the parse, except for `sources`, which main sets from the operands
// afterwards. The `_given` flags keep an option given with an empty value apart from one not
// given: an empty --capacity is judged as a value and does not fall back to DISCORB_CAPACITY.
struct Arguments {
  std::string dir = ".";
  std::string code;
  bool code_given = false;
  std::string capacity;  // as given
  bool capacity_given = false;
  bool dry_run = false;
  bool allow_duplicates = false;
  discorb::SourceOptions sources_read;
  std::vector<std::string> sources;
};

// Stores one option and returns an empty text in every case, since the values are judged later:
// the capacity in ChooseCapacity, the code in Check and Run. An option given twice keeps its last
// value.
std::string TakeOption(Arguments& a, const discorb::ProgramOption& option, std::string_view value) {
  if (option.name == "dir") a.dir = value;
  if (option.name == "dry-run") a.dry_run = true;
  if (option.name == "allow-duplicates") a.allow_duplicates = true;
  if (option.name == "recursive") a.sources_read.recursive = true;
  if (option.name == "skip-bad") a.sources_read.skip_bad = true;
  if (option.name == "capacity") {
    // Looked at after the parse, so that a bad value is refused in one line.
    a.capacity = value;
    a.capacity_given = true;
  }
  if (option.name == "code") {
    a.code = value;
    a.code_given = true;
  }
  return {};
}

// An error text, or empty when the arguments are good.
std::string Check(const Arguments& a) {
  if (a.sources.empty()) return "no SOURCE given";
  // Counts only the SOURCEs named. One folder may still hold several CDs, which Run can tell only
  // after reading it.
  if (a.code_given && a.sources.size() > 1) return "--code gives the code of one SOURCE only";
  return {};
}

constexpr std::string_view Program = "discorb-import: ";

// The capacity asked for by the option or, without it, by DISCORB_CAPACITY (an empty one is
// not set). False with the one line of refusal written when it is not a number from 75 to
// 32767.
bool ChooseCapacity(const Arguments& a, int* capacity) {
  *capacity = discorb::DefaultIndexCapacity;
  const char* setting = std::getenv("DISCORB_CAPACITY");
  if (!a.capacity_given && (setting == nullptr || *setting == '\0')) return true;
  // The option wins, and the variable is then not looked at, so a bad DISCORB_CAPACITY does no
  // harm beside a good --capacity. Without the option, the return above has ruled out a null
  // `setting`, from which no string may be built.
  const std::string value = a.capacity_given ? a.capacity : setting;
  if (discorb::ParseCapacity(value, capacity)) return true;
  std::cerr << Program
            << discorb::CapacityRefusal(
                   a.capacity_given ? discorb::CapacityOption : discorb::CapacityVariable, value)
            << "\n";
  return false;
}

// Reads the sources, telling what had to be made up and what was passed over; false (after
// the message) when the run is refused.
bool ReadAll(const Arguments& a, discorb::SourcesRead* run) {
  discorb::CdioDiscDrive drive;
  {
    // The inner block ends the progress line's life before the messages below. Its destructor
    // blanks the line; otherwise the first warning would be written on the end of "12 of 500
    // albums read".
    discorb::ProgressLine progress(std::cerr, isatty(STDERR_FILENO) == 1);
    *run = discorb::ReadSources(a.sources, a.sources_read, drive, progress);
  }
  for (const discorb::SourceNote& w : run->warnings) {
    std::cerr << Program << w.source << ": " << w.text << "\n";
  }
  // Set only without --skip-bad, at the first source that fails. CDs read before it may be in
  // run->cds, but returning false makes Run stop before it opens the catalogue's directory.
  if (run->refusal) {
    std::cerr << Program << run->refusal->source << ": " << run->refusal->text
              << "; nothing was imported.\n";
    // False for a single folder with one unreadable file, for example: that file passes over its
    // whole folder, so --skip-bad would leave nothing to add.
    if (run->skip_bad_helps) {
      std::cerr << Program << "--skip-bad adds the CDs that can be read and lists the others.\n";
    }
    return false;
  }
  for (const discorb::SourceNote& p : run->passed_over) {
    std::cerr << Program << "passed over " << p.source << ": " << p.text << "\n";
  }
  // With --skip-bad there is no refusal even when every source failed, so that case is caught
  // here.
  if (run->cds.empty()) {
    std::cerr << Program << "no source could be read; nothing was imported.\n";
    return false;
  }
  return true;
}

int Run(const Arguments& a, int capacity) {
  discorb::CdCode code = discorb::BlankCode;
  // Checked before the sources are read, so that a code such as "ABCDEFG" (7 characters) is
  // refused without waiting for a long read.
  if (a.code_given && !discorb::CodeFromArgument(a.code, &code)) {
    std::cerr << Program << "the code " << a.code << " is longer than 6 characters\n";
    return discorb::ImportUsage;
  }
  discorb::SourcesRead run;
  if (!ReadAll(a, &run)) return discorb::ImportFailed;
  if (a.code_given) {
    // A folder with two albums gives 2 here and is refused, as one code cannot serve both. The
    // count is never 0, because ReadAll has returned false for that.
    if (run.cds.size() != 1) {
      std::cerr << Program << a.sources.front() << " holds " << run.cds.size()
                << " CDs; --code gives the code of one CD only.\n";
      return discorb::ImportUsage;
    }
    run.cds.front().cd.Code = code;
  }
  // The catalogue's files are found from its directory; the sources were named from here.
  discorb::PosixFileSystem file_system(a.dir);
  if (file_system.RootError() != 0) {
    std::cerr << Program << "cannot use the directory " << a.dir << " ("
              << std::strerror(file_system.RootError()) << "); nothing was imported.\n";
    return discorb::ImportFailed;
  }
  // The file system, the services and the store are each built from the one before, so they must
  // be declared in this order; they are then destroyed in reverse.
  discorb::FileServices files(file_system);
  discorb::Store store(files);
  // Must be set before ImportCds, which is handed the store with this limit. ChooseCapacity has
  // already held it to 75 to 32767.
  store.IndexCapacity = capacity;
  discorb::ImportOptions options;
  options.dry_run = a.dry_run;
  options.code_given = a.code_given;
  options.allow_duplicates = a.allow_duplicates;
  options.dir = a.dir;
  const int status = discorb::ImportCds(store, run.cds, options, std::cout, std::cerr);
  // Turns success into ImportFailed when --skip-bad left something out, so that a script can tell
  // a partial import from a full one. The CDs added stay in the catalogue, and any other status is
  // returned as it is.
  if (status == discorb::ImportOk && !run.passed_over.empty()) {
    std::cerr << Program << run.passed_over.size()
              << " source(s) passed over, listed above; the others were "
              << (a.dry_run ? "shown" : "added") << ".\n";
    return discorb::ImportFailed;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments a;
  const discorb::ParsedArguments parsed = discorb::ParseCommandLine(
      CommandLine, argc, argv, std::cout, std::cerr,
      [&a](const discorb::ProgramOption& option, std::string_view value) {
        return TakeOption(a, option, value);
      });
  // Set when the parse has already settled the run's outcome; the options in `a` are then not
  // used.
  if (parsed.exit_status) return *parsed.exit_status;
  int capacity = discorb::DefaultIndexCapacity;
  if (!ChooseCapacity(a, &capacity)) return discorb::ImportUsage;
  // Must come before Check, which would otherwise find no SOURCE in every run.
  a.sources = parsed.operands;
  const std::string problem = Check(a);
  if (!problem.empty()) return discorb::RefuseArguments(CommandLine, problem, std::cerr);
  // An exception leaving main would end the process without one of the exit statuses that the help
  // text lists; here it becomes ImportFailed.
  try {
    return Run(a, capacity);
  } catch (const std::exception& failure) {
    std::cerr << "discorb-import: " << failure.what() << "; nothing was imported.\n";
    return discorb::ImportFailed;
  }
}
