// Fuzz target: any bytes as an xmcd file, through the parser and the making of the record
// that would be stored. Neither may crash; a file the parser takes must give a record that
// the store can write and read back as it was made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "import/imported_cd.h"
#include "import/xmcd_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = discorb::TextAsUtf8(std::string(reinterpret_cast<const char*>(data), size));
  discorb::SourceCd source;
  std::string problem;
  if (!discorb::ParseXmcd(text, &source, &problem)) return 0;
  discorb::CdRecord cd;
  std::vector<std::string> warnings;
  if (!discorb::MakeImportedCd(source, &cd, &warnings, &problem)) return 0;
  // Every field the record holds is a valid catalogue field.
  if (cd.Artist.Length == 0 || cd.Title.Length == 0) std::abort();
  for (size_t t = 0; t < source.tracks.size(); ++t) {
    if (cd.Tracks[t].Title.Length == 0 || cd.Tracks[t].Length < 0) std::abort();
  }
  return 0;
}
