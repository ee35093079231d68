// Screen output on the cell buffer, as the PC video services do it: text goes out character
// by character as a blank with the attribute followed by the character through the teletype,
// which wraps after column 79 and scrolls the whole screen up when the last cell is written.
// Every byte is shown as its glyph of the PC character set, BEL, BS, LF and CR too: the texts
// drawn come from the catalogue, where a damaged or converted file may hold any byte, and a
// bell, a backspace or a line end acted on there would ring or tear the screen apart. (The
// program's own texts hold none; the bell is rung through standard output.) Boxes and
// blanking write cells directly and leave the cursor where the services leave it.
#include <algorithm>
#include <array>

#include "console/console.h"
#include "dosfiles/cp437.h"

namespace discorb {
namespace {

constexpr uint8_t PlainAttribute = 0x07;

struct BoxCharacters {
  uint8_t horizontal, vertical, top_left, top_right, bottom_left, bottom_right;
};

constexpr std::array<BoxCharacters, 4> BoxStyles = {{
    {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9},  // single
    {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC},  // double
    {0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD},  // double sides, single lines
    {0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE},  // single sides, double lines
}};

int ClampRow(int row) { return std::clamp(row, 0, ScreenRows - 1); }
int ClampColumn(int column) { return std::clamp(column, 0, ScreenColumns - 1); }

void ScrollUp(Screen& screen) {
  for (int row = 1; row < ScreenRows; ++row) screen.cells[row - 1] = screen.cells[row];
  screen.cells[ScreenRows - 1].fill(Cell{' ', PlainAttribute});
}

void NextRow(Screen& screen) {
  if (++screen.cursor_row >= ScreenRows) {
    ScrollUp(screen);
    screen.cursor_row = ScreenRows - 1;
  }
}

// The teletype: stores the character in the cell at the cursor (its attribute stays) and
// advances.
void Teletype(Console& console, uint8_t character) {
  Screen& screen = console.screen;
  screen.At(screen.cursor_row, screen.cursor_column).character = character;
  if (++screen.cursor_column >= ScreenColumns) {
    screen.cursor_column = 0;
    NextRow(screen);
  }
}

void WriteWithAttribute(Console& console, int row, int column, std::string_view text,
                        uint8_t attribute) {
  SetCursorPosition(console, row, column);
  Screen& screen = console.screen;
  for (char c : text) {
    screen.At(screen.cursor_row, screen.cursor_column) = Cell{' ', attribute};
    Teletype(console, static_cast<uint8_t>(c));
  }
}

// Character and attribute with a repeat count: runs on along the rows like video memory and
// stops at the end of the screen; the cursor does not move.
void WriteRepeated(Screen& screen, int row, int column, uint8_t character, uint8_t attribute,
                   int count) {
  int offset = ClampRow(row) * ScreenColumns + ClampColumn(column);
  for (; count > 0 && offset < ScreenRows * ScreenColumns; --count, ++offset) {
    screen.At(offset / ScreenColumns, offset % ScreenColumns) = Cell{character, attribute};
  }
}

void PlaceAndWrite(Console& console, int row, int column, uint8_t character, uint8_t attribute,
                   int count = 1) {
  SetCursorPosition(console, row, column);
  WriteRepeated(console.screen, row, column, character, attribute, count);
}

}  // namespace

void ClearScreen(Console& console) {
  ClearWindow(console, {0, 0, ScreenRows - 1, ScreenColumns - 1}, TextColour{});
}

void ClearWindow(Console& console, ScreenRect area, TextColour colour) {
  const int top = std::max(area.top, 0);
  const int left = std::max(area.left, 0);
  const int bottom = std::min(area.bottom, ScreenRows - 1);
  const int right = std::min(area.right, ScreenColumns - 1);
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      console.screen.At(row, column) = Cell{' ', colour.Attribute()};
    }
  }
}

void DrawBox(Console& console, ScreenRect frame, BoxStyle style, TextColour colour) {
  const auto [top, left, bottom, right] = frame;
  const BoxCharacters& box = BoxStyles[static_cast<size_t>(std::clamp(style, 0, 3))];
  const uint8_t attribute = colour.Attribute();
  const int width = std::max(right - left - 1, 0);
  PlaceAndWrite(console, top, left, box.top_left, attribute);
  PlaceAndWrite(console, top, left + 1, box.horizontal, attribute, width);
  PlaceAndWrite(console, top, right, box.top_right, attribute);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    PlaceAndWrite(console, row, right, box.vertical, attribute);
  }
  PlaceAndWrite(console, bottom, right, box.bottom_right, attribute);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    PlaceAndWrite(console, row, left, box.vertical, attribute);
  }
  PlaceAndWrite(console, bottom, left, box.bottom_left, attribute);
  PlaceAndWrite(console, bottom, left + 1, box.horizontal, attribute, width);
}

void WriteText(Console& console, int row, int column, std::string_view text, TextColour colour) {
  WriteWithAttribute(console, row, column, text, colour.Attribute());
}

void WriteChar(Console& console, int row, int column, char character, TextColour colour) {
  WriteWithAttribute(console, row, column, std::string_view(&character, 1), colour.Attribute());
}

void WriteTextMono(Console& console, int row, int column, std::string_view text, MonoStyle style) {
  TextColour colour;
  if (style.underline && !style.reverse) colour.Foreground = 1;
  if (style.reverse) {
    colour.Foreground = 0;
    colour.Background = 7;
  }
  if (style.bright) colour.Foreground = static_cast<uint8_t>(colour.Foreground + 8);
  colour.Blink = style.blink;
  WriteText(console, row, column, text, colour);
}

void WriteUnicodeText(Console& console, int row, int column, std::u32string_view text,
                      TextColour colour) {
  SetCursorPosition(console, row, column);
  Screen& screen = console.screen;
  const uint8_t attribute = colour.Attribute();
  int at = screen.cursor_column;
  for (const char32_t c : text) {
    if (at >= ScreenColumns) break;
    const int cp437 = Cp437FromUnicode(c);
    screen.At(screen.cursor_row, at++) =
        cp437 >= 0 ? Cell{static_cast<uint8_t>(cp437), attribute} : Cell{'?', attribute, c};
  }
  screen.cursor_column = std::min(at, ScreenColumns - 1);
}

void SetCursorPosition(Console& console, int row, int column, int /*page*/) {
  console.screen.cursor_row = ClampRow(row);
  console.screen.cursor_column = ClampColumn(column);
}

void SetCursorShape(Console& console, uint8_t start_line, uint8_t end_line) {
  console.screen.cursor_start_line = start_line;
  console.screen.cursor_end_line = end_line;
}

void HideCursor(Console& console) { SetCursorShape(console, 0x20, 0x00); }

void ShowCursor(Console& console) { SetCursorShape(console, 6, 7); }

void WriteConsoleLine(Console& console, std::string_view text) {
  std::string line(text);
  line += "\x0A\x0D";
  console.backend.WriteStandardOutput(line);
}

void ConsoleChar(Console& console, char character) {
  console.backend.WriteStandardOutput(std::string_view(&character, 1));
}

}  // namespace discorb
