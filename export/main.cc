// Entry of discorb-export: reads the catalogue in the directory it is given and writes it to
// standard output.
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "dosfiles/command_line.h"
#include "dosfiles/file_services.h"
#include "dosfiles/posix_file_system.h"
#include "export/export_catalogue.h"
#include "store/store.h"

namespace {

// TakeOption matches these entries by their name text, so a name changed here must change there
// too. An entry without a branch there would be accepted and have no effect.
const discorb::ProgramOption Options[] = {
    {"dir", 0, "DIR", "the catalogue's directory"},
    {"format", 0, "FORMAT", "csv, json or text (below); csv when not given"},
    {"by", 0, "ORDER", "artist: by artist, then title; title: by title, then artist"},
};

const discorb::CommandLineSpec CommandLine{
    "discorb-export", "[--dir DIR] [--format csv|json|text] [--by title|artist]",
    "Writes the discorb catalogue in DIR (default: the current directory) to\n"
    "standard output in UTF-8, in the index's order or the one asked for. The\n"
    "catalogue is only read: it may be on read-only media, or open in discorb at the\n"
    "same time.",
    Options,
    "Formats: csv   one row per track, the CD's fields repeated, a header row\n"
    "         json  an array of one object per CD with its tracks\n"
    "         text  the layout of the full catalogue report\n"
    "\n"
    "Exit status: 0 when the catalogue was written, 1 when it cannot be read or the\n"
    "output cannot be written, 2 for bad arguments.",
    false, discorb::ExportUsage};

// Why the option's value is refused, or an empty text.
std::string TakeOption(discorb::ExportOptions& o, const discorb::ProgramOption& option,
                       std::string_view value) {
  if (option.name == "dir") {
    o.dir = value;
  } else if (option.name == "format") {
    if (value == "csv") {
      o.format = discorb::ExportFormat::Csv;
    } else if (value == "json") {
      o.format = discorb::ExportFormat::Json;
    } else if (value == "text") {
      o.format = discorb::ExportFormat::Text;
    } else {
      return "--format is csv, json or text, not " + std::string(value);
    }
  } else if (option.name == "by") {
    // Anything but the two exact words is refused before by_artist is touched, so the comparison
    // below can treat "not artist" as title: "title" stores false, "artist" stores true.
    if (value != "artist" && value != "title") {
      return "--by is artist or title, not " + std::string(value);
    }
    o.by_artist = value == "artist";
  }
  // The empty text means the value was accepted; each refusal has already returned its message
  // above.
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  discorb::ExportOptions options;
  // The lambda holds options by reference and fills it option by option, so options.dir and the
  // rest are read only after this call.
  const discorb::ParsedArguments parsed = discorb::ParseCommandLine(
      CommandLine, argc, argv, std::cout, std::cerr,
      [&options](const discorb::ProgramOption& option, std::string_view value) {
        return TakeOption(options, option, value);
      });
  // The test is whether a status is present, not its value: a status of 0 also ends the program
  // here, before the directory is used.
  if (parsed.exit_status) return *parsed.exit_status;
  if (!parsed.operands.empty()) {
    return discorb::RefuseArguments(CommandLine, "unexpected argument " + parsed.operands.front(),
                                    std::cerr);
  }
  discorb::PosixFileSystem file_system(options.dir);
  if (file_system.RootError() != 0) {
    std::cerr << discorb::MissingDataMessage << "\ndiscorb-export: cannot use the directory "
              << options.dir << " (" << std::strerror(file_system.RootError()) << ")\n";
    return discorb::ExportFailed;
  }
  // From here on, C stdio and std::cout no longer keep their order, so a printf added to the
  // export could land in the wrong place.
  std::ios::sync_with_stdio(false);
  // Each object is built on the one before it, and they are destroyed in reverse, the store first.
  discorb::FileServices files(file_system);
  discorb::Store store(files);
  try {
    return discorb::ExportCatalogue(store, options, std::cout, std::cerr);
  } catch (const std::exception& failure) {
    // The writers stream as they go, so part of the catalogue may already be on standard output;
    // the exit status tells a script that it is incomplete.
    std::cerr << "discorb-export: " << failure.what() << "\n";
    return discorb::ExportFailed;
  }
}
