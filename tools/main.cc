// discorb-sample: writes a sample catalogue into a directory, in the current layout (to try
// discorb on) or in the version-4 layout (to try discorb-upgrade on). It never writes over a
// catalogue that is already there.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "dosfiles/command_line.h"
#include "dosfiles/file_services.h"
#include "dosfiles/posix_file_system.h"
#include "store/store.h"
#include "tools/sample_catalogue.h"
#include "upgrade/upgrade.h"

namespace {

// TakeOption tells these entries apart by their exact names. An option added here without a branch
// there falls through its chain and is accepted without effect.
const discorb::ProgramOption Options[] = {
    {"dir", 0, "D", "the directory (created when missing; default: the current one)"},
    {"cds", 0, "N",
     "CDs in the index: 0 to 32767 (default 40); discorb opens a catalogue of more than 75 "
     "whole, and takes more CDs with --capacity"},
    {"tracks", 0, "T", "every CD with T tracks (1 to 99); default: some of each"},
    {"seed", 0, "S", "seed of the generator (default 1)"},
    {"full", 0, "", "75 CDs (unless --cds says otherwise), every one with 99 tracks"},
    {"old-layout", 0, "",
     "write \"discorb.dat\" and \"cd-index.dat\" of the version 4 layout, for "
     "discorb-upgrade"},
};

const discorb::CommandLineSpec CommandLine{
    "discorb-sample", "[OPTION]...",
    "Writes a sample catalogue of N CDs into directory D: \"orb5.dat\",\n"
    "\"orb5ndx.dat\", \"deleted.dat\" and lyric files in \"lyrics\", including older\n"
    "copies of changed CDs and deleted CDs. The same seed gives the same catalogue.",
    Options, ""};

// Filled option by option in TakeOption, then completed by Check once the whole command line has
// been read.
struct Arguments {
  std::string dir = ".";
  discorb::SampleOptions options;
  // Kept apart from the count, since a count of 40 alone can't tell "--cds 40" from the default.
  bool cds_given = false;
  bool old_layout = false;
};

// Succeeds only if the whole text is a decimal number from 0 to `max`: "75x" fails because the
// conversion stops at the x. `*value` may be overwritten even when the result is false.
bool ParseNumber(std::string_view text, unsigned long long max, unsigned long long* value) {
  const std::string digits(text);
  // strtoull itself skips leading blanks and takes a sign, turning "-1" into the largest value,
  // which the seed's limit would let through; hence the first character must be a digit.
  if (digits.empty() || digits[0] < '0' || digits[0] > '9') return false;
  char* end = nullptr;
  // strtoull sets errno on overflow but doesn't clear it on success, so an old error would make a
  // good number look bad.
  errno = 0;
  *value = std::strtoull(digits.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && *value <= max;
}

// Why the option's value is refused, or an empty text.
std::string TakeOption(Arguments& args, const discorb::ProgramOption& option, std::string_view value) {
  unsigned long long number = 0;
  if (option.name == "dir") {
    args.dir = value;
  } else if (option.name == "full") {
    args.options.full = true;
  } else if (option.name == "old-layout") {
    args.old_layout = true;
  } else if (option.name == "cds") {
    if (!ParseNumber(value, discorb::LargestIndexCapacity, &number)) {
      return "bad number of CDs: " + std::string(value);
    }
    args.options.cds = static_cast<int>(number);
    args.cds_given = true;
  } else if (option.name == "tracks") {
    // Zero passes ParseNumber, whose only bound is the upper one, so it is refused separately
    // here.
    if (!ParseNumber(value, discorb::MaxTracks, &number) || number == 0) {
      return "bad number of tracks: " + std::string(value);
    }
    args.options.tracks = static_cast<int>(number);
  } else if (option.name == "seed") {
    if (!ParseNumber(value, UINT64_MAX, &number)) return "bad seed: " + std::string(value);
    args.options.seed = number;
  }
  return {};
}

// An error text, or empty when the arguments are good.
std::string Check(const std::vector<std::string>& operands, Arguments& args) {
  if (!operands.empty()) return "unexpected argument " + operands.front();
  // Decided after parsing so that the order of options doesn't matter: "--full --cds 10" and
  // "--cds 10 --full" both give 10 CDs, "--full" alone gives 75.
  if (args.options.full && !args.cds_given) args.options.cds = discorb::DefaultIndexCapacity;
  return {};
}

bool Present(discorb::FileServices& files, std::string_view name) {
  discorb::DirectoryEntry entry;
  return discorb::FindFirstFile(files, name, discorb::FileAttributes{}, &entry) == discorb::Status::Ok;
}

int Generate(const Arguments& args) {
  std::error_code error;
  // A directory that already exists sets no error, so the error code is tested below rather than
  // the returned bool.
  std::filesystem::create_directories(args.dir, error);
  discorb::PosixFileSystem file_system(args.dir);
  if (error || file_system.RootError() != 0) {
    std::fprintf(stderr, "discorb-sample: cannot use directory %s\n", args.dir.c_str());
    return 1;
  }
  discorb::FileServices files(file_system);
  // Both lists deduce to the same std::initializer_list type despite their different lengths,
  // which lets the conditional in the loop below choose between them.
  const auto current = {discorb::DataFileName, discorb::IndexFileName, discorb::DeletedFileName};
  const auto old = {discorb::OldDataFileName, discorb::OldIndexFileName};
  // This has to come before any writing, because WriteSampleCatalogue begins by deleting the
  // current layout's three files. Only the names of the chosen layout are looked for.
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
    // Needed before WriteSampleCatalogue, which creates lyric files while it appends records; one
    // left from earlier will do. The old layout gets no lyric files, so its branch skips this.
    const discorb::FileStatus made = discorb::CreateDirectory(files, "lyrics");
    if (made != discorb::Status::Ok && made != discorb::Status::FileExists) {
      std::fprintf(stderr, "discorb-sample: cannot make directory %s/lyrics\n", args.dir.c_str());
      return 1;
    }
    discorb::WriteSampleCatalogue(files, args.options);
  }
  // The count is of CDs in the index; the older copies and deleted CDs also written to the data
  // file are not included.
  std::printf("discorb-sample: %d CDs written to %s\n", args.options.cds, args.dir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  const discorb::ParsedArguments parsed = discorb::ParseCommandLine(
      CommandLine, argc, argv, std::cout, std::cerr,
      [&args](const discorb::ProgramOption& option, std::string_view value) {
        return TakeOption(args, option, value);
      });
  // A status set by the parser ends the run here, before Check and before the directory is
  // touched.
  if (parsed.exit_status) return *parsed.exit_status;
  const std::string problem = Check(parsed.operands, args);
  if (!problem.empty()) return discorb::RefuseArguments(CommandLine, problem, std::cerr);
  // The writers report failure by throwing SampleError, while Generate's own checks print their
  // message and return 1; both ways end in exit status 1.
  try {
    return Generate(args);
  } catch (const discorb::SampleError& failure) {
    std::fprintf(stderr, "discorb-sample: %s\n", failure.what());
    return 1;
  }
}
