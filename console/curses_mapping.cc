// The PC colour order (blue is 1, red 4) against the curses/ANSI order (red is 1, blue 4), the
// colour pair scheme, the comparison of cell buffers, and the screen's place on the terminal.
#include "console/curses_mapping.h"

#include <algorithm>
#include <array>

namespace discorb {
namespace {

constexpr std::array<int, 8> PcToCurses = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int CursesColourForPc(int pc_colour) {
  const int base = PcToCurses[static_cast<size_t>(pc_colour & 7)];
  return (pc_colour & 8) != 0 ? base + 8 : base;
}

int ColourPairsNeeded(int colours, int pairs) {
  if (colours >= 16 && pairs > 128) return 128;
  if (colours >= 8 && pairs >= 64) return 64;
  return 0;
}

CellLook LookForAttribute(uint8_t attribute, int colours, int pairs) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  CellLook look;
  look.blink = (attribute & 0x80) != 0;
  const int used = ColourPairsNeeded(colours, pairs);
  if (used == 128) {
    look.coloured = true;
    look.foreground = CursesColourForPc(foreground);
    look.background = CursesColourForPc(background);
    look.pair = 1 + background * 16 + foreground;
  } else if (used == 64) {
    // The 64 pairs of an 8-colour terminal include pair 0, its default pair: light grey on
    // black, the plain attribute 07h, goes there (declared as the default colours) so that
    // all 8 x 8 combinations fit.
    look.coloured = true;
    look.foreground = CursesColourForPc(foreground & 7);
    look.background = CursesColourForPc(background);
    look.bold = foreground >= 8;
    look.pair = background * 8 + ((foreground & 7) ^ 7);
  } else {
    look.bold = foreground >= 8;
    look.reverse = background == 7 || (background != 0 && (foreground & 7) == 0);
  }
  return look;
}

std::vector<CellRun> ChangedRuns(const Screen& shown, const Screen& next) {
  std::vector<CellRun> runs;
  for (int row = 0; row < ScreenRows; ++row) {
    if (shown.cells[static_cast<size_t>(row)] == next.cells[static_cast<size_t>(row)]) continue;
    int column = 0;
    while (column < ScreenColumns) {
      if (shown.At(row, column) == next.At(row, column)) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < ScreenColumns && !(shown.At(row, column) == next.At(row, column))) ++column;
      runs.push_back(CellRun{row, first, column - 1});
    }
  }
  return runs;
}

ScreenPlacement PlaceScreen(int lines, int columns) {
  return ScreenPlacement{std::max(lines - ScreenRows, 0) / 2,
                         std::max(columns - ScreenColumns, 0) / 2};
}

bool ScreenCellAt(const ScreenPlacement& placement, int y, int x, int* row, int* column) {
  const int r = y - placement.top;
  const int c = x - placement.left;
  if (r < 0 || r >= ScreenRows || c < 0 || c >= ScreenColumns) return false;
  *row = r;
  *column = c;
  return true;
}

}  // namespace discorb
