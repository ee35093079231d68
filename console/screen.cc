// Reading the cell buffer back as text: rows as CP437 bytes for exact comparisons, the whole
// screen as UTF-8 for golden dumps that a person can read.
#include "console/screen.h"

#include <algorithm>

#include "dosfiles/cp437.h"

namespace discorb {

char32_t Cell::Shown() const { return unicode != 0 ? unicode : UnicodeFromCp437(character); }

std::string Screen::RowText(int row) const { return Text(row, 0, ScreenColumns - 1); }

std::string Screen::Text(int row, int first, int last) const {
  std::string text;
  if (row < 0 || row >= ScreenRows) return text;
  first = std::max(first, 0);
  last = std::min(last, ScreenColumns - 1);
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(At(row, column).character);
  }
  return text;
}

std::string Screen::Dump() const {
  std::string dump;
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      AppendUtf8(dump, At(row, column).Shown());
    }
    dump += '\n';
  }
  return dump;
}

}  // namespace discorb
