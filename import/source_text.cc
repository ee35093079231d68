// Text files from outside (CUE sheets, xmcd files) come as UTF-8 or, when older, as ISO
// 8859-1; the readers work on UTF-8 only, so a file is converted once, as a whole, when it
// is not UTF-8 already.
#include "dosfiles/cp437.h"
#include "import/source_cd.h"

namespace discorb {

std::string TextAsUtf8(std::string bytes) {
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  if (IsUtf8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) AppendUtf8(out, static_cast<uint8_t>(c));
  return out;
}

}  // namespace discorb
