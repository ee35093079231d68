// Entry of discorb-export: goes to the catalogue's directory and writes the catalogue to
// standard output.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "dosfiles/file_services.h"
#include "dosfiles/posix_file_system.h"
#include "export/export_catalogue.h"
#include "store/store.h"

namespace {

constexpr const char* Usage =
    "Usage: discorb-export [--dir DIR] [--format csv|json|text] [--by title|artist]\n"
    "\n"
    "Writes the discorb catalogue in DIR (default: the current directory) to standard\n"
    "output in UTF-8, in the index's order or the one asked for. The catalogue is only\n"
    "read: it may be on read-only media, or open in discorb at the same time.\n"
    "\n"
    "  --dir DIR       the catalogue's directory\n"
    "  --format csv    one row per track, the CD's fields repeated, a header row (default)\n"
    "  --format json   an array of one object per CD with its tracks\n"
    "  --format text   the layout of the full catalogue report\n"
    "  --by artist     ordered by artist, then title\n"
    "  --by title      ordered by title, then artist\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Exit status: 0 when the catalogue was written, 1 when it cannot be read or the output\n"
    "cannot be written, 2 for bad arguments.\n";

// An error text, or empty when the arguments are good.
std::string Parse(const std::vector<std::string>& args, discorb::ExportOptions& o) {
  // Every option takes a value: the arguments go in pairs.
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string& arg = args[i];
    const std::string value = i + 1 < args.size() ? args[i + 1] : std::string();
    if (arg == "--dir" && i + 1 < args.size()) {
      o.dir = value;
    } else if (arg == "--format" && (value == "csv" || value == "json" || value == "text")) {
      o.format = value == "csv"    ? discorb::ExportFormat::Csv
                 : value == "json" ? discorb::ExportFormat::Json
                                   : discorb::ExportFormat::Text;
    } else if (arg == "--by" && (value == "artist" || value == "title")) {
      o.by_artist = value == "artist";
    } else {
      return "bad argument: " + arg;
    }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--help") {
    std::cout << Usage;
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    std::cout << "discorb-export 5.01 Budget Edition\n";
    return 0;
  }
  discorb::ExportOptions options;
  const std::string problem = Parse(args, options);
  if (!problem.empty()) {
    std::cerr << "discorb-export: " << problem << "\n" << Usage;
    return discorb::ExportUsage;
  }
  if (chdir(options.dir.c_str()) != 0) {
    std::cerr << discorb::MissingDataMessage << "\ndiscorb-export: cannot use the directory "
              << options.dir << " (" << std::strerror(errno) << ")\n";
    return discorb::ExportFailed;
  }
  std::ios::sync_with_stdio(false);
  discorb::PosixFileSystem file_system;
  discorb::FileServices files(file_system);
  discorb::Store store(files);
  try {
    return discorb::ExportCatalogue(store, options, std::cout, std::cerr);
  } catch (const std::exception& failure) {
    std::cerr << "discorb-export: " << failure.what() << "\n";
    return discorb::ExportFailed;
  }
}
