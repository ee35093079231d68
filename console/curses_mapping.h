// How the cell buffer is shown on a curses terminal, as plain functions that need no terminal:
// PC attribute bytes to curses colours and colour pairs (the 16 colours where the terminal has
// them, bold for the bright half where it has 8, reverse video where it has none), and the
// runs of cells that changed since the last presentation, which are all that is handed on;
// and where the 80 x 25 screen stands on a larger terminal.
#pragma once

#include <cstdint>
#include <vector>

#include "console/screen.h"

namespace discorb {

// The curses colour number (COLOR_BLACK..COLOR_WHITE, 0..7, plus 8 for the bright half) of a
// PC colour 0..15 (black, blue, green, cyan, red, magenta, brown, light grey, then bright).
int CursesColourForPc(int pc_colour);

// What one attribute byte becomes on a terminal with `colours` colours and `pairs` colour
// pairs. Without colours, reverse video marks cells with a light background or black text on
// a coloured one, so that highlight bars stay visible.
struct CellLook {
  bool coloured = false;
  int pair = 0;
  int foreground = 7;  // curses colour numbers of the pair
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellLook&) const = default;
};

// The number of colour pairs used on a terminal with `colours` colours and `pairs` pairs:
// 128 (pairs 1..128: 16 foregrounds on 8 backgrounds), 64 (pairs 0..63: 8 on 8, bold for the
// bright half, pair 0 light grey on black), or 0 (no colour).
int ColourPairsNeeded(int colours, int pairs);

CellLook LookForAttribute(uint8_t attribute, int colours, int pairs);

// A run of changed cells on one row, columns first..last inclusive.
struct CellRun {
  int row;
  int first;
  int last;
  bool operator==(const CellRun&) const = default;
};

// The runs in which `next` differs from `shown`, row by row, left to right.
std::vector<CellRun> ChangedRuns(const Screen& shown, const Screen& next);

// Where the 80 x 25 screen stands on a terminal of `lines` rows and `columns` columns: centred
// both ways, as the program centres its texts (the margin before is (size - 80) div 2, so an
// odd cell goes after the screen); at the top-left on a terminal of exactly 80 x 25.
struct ScreenPlacement {
  int top = 0;
  int left = 0;
  bool operator==(const ScreenPlacement&) const = default;
};
ScreenPlacement PlaceScreen(int lines, int columns);

// The screen cell under the terminal cell (y, x); false when that lies outside the screen.
bool ScreenCellAt(const ScreenPlacement& placement, int y, int x, int* row, int* column);

}  // namespace discorb
