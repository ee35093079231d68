// Fuzz target: any tags, as TagLib hands them over (a property map per file, and a length),
// through the making of a library's CDs: the reading of the tags, the grouping of a folder's
// files into CDs, the order of their tracks and the making of each record. Nothing may crash,
// and every record made must be one the store can write and read back.
//
// The input is a folder of files: files are parted by a 0 byte; each is lines of KEY=VALUE
// (one property value each), a line "#N" giving its length in milliseconds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "import/audio_file.h"
#include "import/music_library.h"
#include "imported_cd_check.h"

namespace {

discorb::AudioFile FileFrom(std::string_view text, int number) {
  TagLib::PropertyMap properties;
  int64_t length_ms = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line[0] == '#') {
      length_ms = 0;
      for (char c : line.substr(1, 9)) length_ms = length_ms * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    const TagLib::String key(std::string(line.substr(0, equals)), TagLib::String::UTF8);
    const TagLib::String value(std::string(line.substr(equals + 1)), TagLib::String::UTF8);
    properties[key.upper()].append(value);
  }
  discorb::AudioFile file;
  file.path = "folder/" + std::to_string(number % 7) + ".flac";  // repeated names too
  file.tags = discorb::TagsFromProperties(properties);
  file.tags.length_ms = length_ms;
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<discorb::AudioFile> files;
  for (size_t start = 0; start < input.size() && files.size() < 300;) {
    size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    files.push_back(FileFrom(input.substr(start, end - start), static_cast<int>(files.size())));
    start = end + 1;
  }
  for (const discorb::LibraryAlbum& album : discorb::GroupAlbums("folder", std::move(files))) {
    if (album.cd.tracks.empty()) std::abort();  // a CD is made of the files that formed it
    CheckImportedCd(album.cd);
  }
  return 0;
}
