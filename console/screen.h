// The 25 x 80 text screen as a plain value: one CP437 character and one attribute byte per
// cell (background * 16 + foreground, + 80h for blink), a cursor position and a cursor that
// is shown or hidden. Backends present it; tests read it cell by cell or as a text dump.
// A cell may instead show a character that the PC set lacks (a letter of a UTF-8 file in the
// text viewer): then `unicode` holds it, and `character` is "?", its stand-in for whatever
// reads the cell as CP437.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace discorb {

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;

// The PC character set's arrows, which mark that a list goes on above or below.
constexpr char UpArrow = '\x18';
constexpr char DownArrow = '\x19';

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  char32_t unicode = 0;  // shown instead of `character` when not 0
  bool operator==(const Cell&) const = default;
  // What the cell shows, as Unicode.
  char32_t Shown() const;
};

struct Screen {
  std::array<std::array<Cell, ScreenColumns>, ScreenRows> cells;
  int cursor_row = 0;
  int cursor_column = 0;
  uint8_t cursor_start_line = 6;  // start line 20h hides the cursor
  uint8_t cursor_end_line = 7;

  Cell& At(int row, int column) { return cells[static_cast<size_t>(row)][static_cast<size_t>(column)]; }
  const Cell& At(int row, int column) const { return cells[static_cast<size_t>(row)][static_cast<size_t>(column)]; }
  bool CursorVisible() const { return (cursor_start_line & 0x20) == 0; }

  // The characters of one row (CP437 bytes), or of columns first..last of it.
  std::string RowText(int row) const;
  std::string Text(int row, int first, int last) const;
  // The 25 rows as UTF-8 text, one line each, trailing blanks kept.
  std::string Dump() const;
};

}  // namespace discorb
