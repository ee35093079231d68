// Fuzz target: any bytes as an xmcd file, through the parser and the making of the record
// that would be stored. Neither may crash; a file the parser takes must give a record that
// the store can write and read back as it was made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "imported_cd_check.h"
#include "import/xmcd_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = discorb::TextAsUtf8(std::string(reinterpret_cast<const char*>(data), size));
  discorb::SourceCd source;
  std::string problem;
  if (!discorb::ParseXmcd(text, &source, &problem)) return 0;
  CheckImportedCd(source);
  return 0;
}
