// Lyric files are linked to their track by nothing but their name, made from the CD's code
// (up to its first blank) and the track's number. The file services turn "\" into "/" and
// find an existing name whatever its letter case, so a LYRICS/AB1207.LYR copied from a DOS
// disk is found.
#include "store/file_names.h"

#include <algorithm>

namespace discorb {

std::string LyricFileName(int track, const CdCode& code, std::string_view extension) {
  const auto code_end = std::find(code.begin(), code.end(), ' ');
  std::string name = "lyrics\\";
  name.append(code.begin(), code_end);
  // Tracks run from 1 to 99; a number outside two digits is written whole, never cut.
  if (track >= 0 && track <= 99) {
    name += static_cast<char>('0' + track / 10);
    name += static_cast<char>('0' + track % 10);
  } else {
    name += std::to_string(track);
  }
  name += '.';
  name += extension;
  return name;
}

}  // namespace discorb
