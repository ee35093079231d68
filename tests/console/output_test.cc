// Screen output: the teletype rules of text writing, boxes, blanking and the cursor.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.h"
#include "dosfiles/cp437.h"
#include "console/test_backend.h"

namespace discorb {
namespace {

// Gives screen text as UTF-8, so that expectations can be written with the glyphs themselves. The
// cast keeps a byte such as C4h from turning into a negative number where char is signed.
std::string Utf8(const std::string& cp437) {
  std::string text;
  for (char c : cp437) AppendUtf8(text, UnicodeFromCp437(static_cast<uint8_t>(c)));
  return text;
}

// The declaration order matters: the console is built on the terminal, and screen refers to the
// console's own screen, so a check sees each change at once. GoogleTest builds a new fixture for
// every test, so no cells, cursor or bell count carry over.
class OutputTest : public ::testing::Test {
 protected:
  TestBackend terminal;
  Console console{terminal};
  Screen& screen = console.screen;
  // The background 1 fills the high four bits and the foreground 14 the low four: 1 * 16 + 14 =
  // 30, which is 1Eh.
  const TextColour yellow_on_blue{14, 1, false};  // attribute 1Eh
};

TEST_F(OutputTest, TextTakesTheAttributeAndLeavesTheCursorAfterIt) {
  WriteText(console, 3, 10, "ABC", yellow_on_blue);
  // The range is inclusive and one cell wider than the text on both sides, so the blanks show that
  // nothing spilled over.
  EXPECT_EQ(screen.Text(3, 9, 13), " ABC ");
  for (int column = 10; column <= 12; ++column) EXPECT_EQ(screen.At(3, column).attribute, 0x1E);
  // The cell the cursor comes to rest on keeps its plain attribute; only the three written cells
  // are coloured.
  EXPECT_EQ(screen.At(3, 13).attribute, 0x07);
  EXPECT_EQ(screen.cursor_row, 3);
  EXPECT_EQ(screen.cursor_column, 13);
}

TEST_F(OutputTest, EmptyTextOnlyMovesTheCursor) {
  // This has to be a copy: screen is a reference to the live screen, and a second reference would
  // compare the screen with itself.
  const Screen before = screen;
  WriteText(console, 7, 33, "", yellow_on_blue);
  EXPECT_EQ(screen.cells, before.cells);
  EXPECT_EQ(screen.cursor_row, 7);
  EXPECT_EQ(screen.cursor_column, 33);
}

TEST_F(OutputTest, TextWrapsPastColumn79) {
  // Columns 78 and 79 take W and X, Y and Z go on at column 0 of row 6, and the cursor ends one
  // past Z, at column 2.
  WriteText(console, 5, 78, "WXYZ", yellow_on_blue);
  EXPECT_EQ(screen.Text(5, 78, 79), "WX");
  EXPECT_EQ(screen.Text(6, 0, 1), "YZ");
  EXPECT_EQ(screen.At(6, 1).attribute, 0x1E);
  EXPECT_EQ(screen.cursor_row, 6);
  EXPECT_EQ(screen.cursor_column, 2);
}

TEST_F(OutputTest, WritingTheLastCellScrollsTheWholeScreen) {
  WriteText(console, 0, 0, "TOP", yellow_on_blue);
  WriteText(console, 1, 0, "SECOND", yellow_on_blue);
  // The question mark lands in row 24, column 79, and the cursor has no cell left to move to, so
  // all rows go up by one: TOP is lost, SECOND comes to row 0 and this text to row 23.
  WriteText(console, 24, 78, "!?", yellow_on_blue);
  EXPECT_EQ(screen.Text(0, 0, 5), "SECOND");
  EXPECT_EQ(screen.Text(23, 78, 79), "!?");
  EXPECT_EQ(screen.At(23, 79).attribute, 0x1E);
  for (int column = 0; column < ScreenColumns; ++column) {
    // The row that scrolls in is blank in the plain attribute 07h, not in the 1Eh of the text that
    // caused the scrolling.
    EXPECT_EQ(screen.At(24, column), (Cell{' ', 0x07})) << column;
  }
  EXPECT_EQ(screen.cursor_row, 24);
  EXPECT_EQ(screen.cursor_column, 0);
}

// A stored text may hold any byte: the four the teletype of the PC acts on (bell, backspace,
// line feed, carriage return) are shown as their glyphs like every other, and nothing rings
// or moves.
TEST_F(OutputTest, ControlBytesAreShownAsTheirGlyphs) {
  // The literal is split before the B because B is a hexadecimal digit: joined, the compiler would
  // read one escape, 0DBh, instead of 0Dh and a letter.
  WriteText(console, 2, 2, "A\x07\x08\x0A\x0D" "B", yellow_on_blue);
  EXPECT_EQ(screen.Text(2, 2, 7), "A\x07\x08\x0A\x0D" "B");
  EXPECT_EQ(Utf8(screen.Text(2, 3, 6)), "\u2022\u25D8\u25D9\u266A");  // the PC's glyphs
  // A line feed that was obeyed would have put the B on this row. Instead the six characters fill
  // columns 2 to 7 of row 2, and the cursor stands at 8.
  EXPECT_EQ(screen.Text(3, 0, 7), "        ");
  EXPECT_EQ(screen.cursor_row, 2);
  EXPECT_EQ(screen.cursor_column, 8);
  EXPECT_EQ(screen.At(2, 5).attribute, 0x1E);
  EXPECT_EQ(terminal.BellCount(), 0);
}

TEST_F(OutputTest, WriteCharIsOneCharacterOfText) {
  // Column 79 shows that a single character wraps the cursor as text does. Row 9 is not the last
  // one, so nothing scrolls and the cell can be checked where it was written.
  WriteChar(console, 9, 79, 'X', yellow_on_blue);
  EXPECT_EQ(screen.At(9, 79), (Cell{'X', 0x1E}));
  EXPECT_EQ(screen.cursor_row, 10);
  EXPECT_EQ(screen.cursor_column, 0);
}

TEST_F(OutputTest, MonochromeAttributes) {
  struct Case {
    bool bright, blink, reverse, underline;
    uint8_t attribute;
  } cases[] = {
      {false, false, false, false, 0x07}, {true, false, false, false, 0x0F},
      {false, false, false, true, 0x01},  {true, false, false, true, 0x09},
      {false, false, true, false, 0x70},  {false, false, true, true, 0x70},
      {true, false, true, false, 0x78},   {false, true, false, false, 0x87},
      {true, true, true, true, 0xF8},
  };
  // Normal is 07h, underline 01h and reverse 70h, and reverse wins over underline. Bright then
  // adds 08h and blink 80h, so all four together give 70h + 08h + 80h = F8h.
  for (const Case& c : cases) {
    WriteTextMono(console, 0, 0, "M", {c.bright, c.blink, c.reverse, c.underline});
    EXPECT_EQ(screen.At(0, 0).attribute, c.attribute)
        << c.bright << c.blink << c.reverse << c.underline;
  }
}

TEST_F(OutputTest, TheFourBoxStyles) {
  const char* expected[] = {
      "┌───┐\n│   │\n└───┘\n",
      "╔═══╗\n║   ║\n╚═══╝\n",
      "╓───╖\n║   ║\n╙───╜\n",
      "╒═══╕\n│   │\n╘═══╛\n",
  };
  for (int style = 0; style < 4; ++style) {
    // Both corners belong to the box: rows 10 to 12 and columns 20 to 24 make the three lines of
    // five characters expected above.
    DrawBox(console, {10, 20, 12, 24}, style, yellow_on_blue);
    std::string box;
    for (int row = 10; row <= 12; ++row) box += Utf8(screen.Text(row, 20, 24)) + "\n";
    EXPECT_EQ(box, expected[style]) << style;
  }
  EXPECT_EQ(screen.At(10, 20).attribute, 0x1E);
  EXPECT_EQ(screen.At(11, 22).attribute, 0x07);  // the inside is not touched
  // The cursor is left where the last step placed it.
  EXPECT_EQ(screen.cursor_row, 12);
  // One past the left edge at column 20: the lower left corner is the last cell drawn, although
  // the box reaches to column 24.
  EXPECT_EQ(screen.cursor_column, 21);
}

TEST_F(OutputTest, NarrowBoxHasCornersAndSidesOnly) {
  // Columns 40 and 41 are both taken by corners and sides, which leaves no cell for a horizontal
  // line between them.
  DrawBox(console, {2, 40, 5, 41}, 0, yellow_on_blue);
  EXPECT_EQ(screen.Text(2, 39, 42), " \xDA\xBF ");
  EXPECT_EQ(screen.Text(3, 39, 42), " \xB3\xB3 ");
  EXPECT_EQ(screen.Text(4, 39, 42), " \xB3\xB3 ");
  EXPECT_EQ(screen.Text(5, 39, 42), " \xC0\xD9 ");
  // In a box one column wide, the left and right corners share a cell and the one drawn later
  // stays: the upper right at the top, the lower left at the bottom. Changing the drawing order
  // would change these two characters.
  DrawBox(console, {8, 40, 9, 40}, 1, yellow_on_blue);
  EXPECT_EQ(screen.Text(8, 39, 41), " \xBB ");
  EXPECT_EQ(screen.Text(9, 39, 41), " \xC8 ");
}

TEST_F(OutputTest, ClearWindowOfOneRowBlanksJustThatSegment) {
  for (int row = 23; row <= 24; ++row) {
    // Only the characters are set here. The attributes stay at 07h, which the check of column 20
    // below relies on.
    for (int column = 0; column < ScreenColumns; ++column) screen.At(row, column).character = 'x';
  }
  // The bounds are inclusive, so columns 10 to 19 are ten cells, and the row becomes 10 + 10 + 60
  // = 80 characters.
  ClearWindow(console, {24, 10, 24, 19}, yellow_on_blue);
  EXPECT_EQ(screen.RowText(24), std::string(10, 'x') + std::string(10, ' ') + std::string(60, 'x'));
  EXPECT_EQ(screen.At(24, 10).attribute, 0x1E);
  EXPECT_EQ(screen.At(24, 20).attribute, 0x07);
  EXPECT_EQ(screen.RowText(23), std::string(80, 'x'));
}

TEST_F(OutputTest, ClearScreenBlanksWithPlainAttribute) {
  // The whole screen is coloured first, so that a clearing which reset the characters but not the
  // attributes would fail the comparison with a new Screen.
  ClearWindow(console, {0, 0, 24, 79}, yellow_on_blue);
  WriteText(console, 12, 12, "TEXT", yellow_on_blue);
  ClearScreen(console);
  EXPECT_EQ(screen.cells, Screen{}.cells);
}

TEST_F(OutputTest, CursorShapes) {
  HideCursor(console);
  EXPECT_EQ(screen.cursor_start_line, 0x20);
  EXPECT_EQ(screen.cursor_end_line, 0x00);
  EXPECT_FALSE(screen.CursorVisible());
  ShowCursor(console);
  EXPECT_EQ(screen.cursor_start_line, 6);
  EXPECT_EQ(screen.cursor_end_line, 7);
  EXPECT_TRUE(screen.CursorVisible());
}

TEST_F(OutputTest, StandardOutputLinesEndInLineFeedThenCarriageReturn) {
  WriteConsoleLine(console, "Please wait");
  // The same byte that WriteText shows as a glyph is passed on as it is here, and counts as a ring
  // of the bell. Neither call touches the cells of the screen.
  ConsoleChar(console, '\x07');
  EXPECT_EQ(terminal.StandardOutput(), "Please wait\x0A\x0D\x07");
  EXPECT_EQ(terminal.BellCount(), 1);
  EXPECT_EQ(screen.cells, Screen{}.cells);
}

// Characters given as Unicode take one cell each, as the PC byte where the set has the
// character and as themselves otherwise; nothing is acted on, and the row's end stops them.
TEST_F(OutputTest, UnicodeTextFillsOneCellACharacter) {
  // Five characters start at column 76, where only four cells are left. The fifth is dropped,
  // where WriteText would go on in the next row.
  WriteUnicodeText(console, 2, 76, U"\u00e9\u0416\u2022\u00e9\u00e9", yellow_on_blue);
  EXPECT_EQ(screen.At(2, 76).character, 0x82);  // é
  // Zero marks a cell whose PC byte says everything. A cell with a character of its own holds that
  // character here and a question mark as its byte.
  EXPECT_EQ(screen.At(2, 76).unicode, 0u);
  EXPECT_EQ(screen.At(2, 77).character, '?');   // Ж, which the set lacks
  EXPECT_EQ(screen.At(2, 77).unicode, U'\u0416');
  EXPECT_EQ(screen.At(2, 78).character, 0x07);  // •, the glyph of 07h: no bell
  EXPECT_EQ(screen.At(2, 79).character, 0x82);
  EXPECT_EQ(screen.At(3, 0).character, ' ');    // stopped at the end of the row
  EXPECT_EQ(terminal.BellCount(), 0);
  EXPECT_EQ(screen.At(2, 77).attribute, 0x1E);
  EXPECT_EQ(screen.cursor_row, 2);
  // The cursor stays on the last column instead of going on to row 3.
  EXPECT_EQ(screen.cursor_column, 79);
  const std::string dump = screen.Dump();
  size_t row2 = 0;
  // Each pass steps just past one line feed, so after two passes row2 is the offset of the first
  // byte of row 2. Columns cannot serve as offsets, as a character may take several bytes.
  for (int r = 0; r < 2; ++r) row2 = dump.find('\n', row2) + 1;
  EXPECT_TRUE(dump.substr(row2, dump.find('\n', row2) - row2).ends_with("\u00e9\u0416\u2022\u00e9"));
  // Text written over the cell takes it back to the PC set.
  WriteText(console, 2, 77, "x", yellow_on_blue);
  EXPECT_EQ(screen.At(2, 77).unicode, 0u);
  EXPECT_EQ(screen.At(2, 77).character, 'x');
}

TEST(ScreenTest, DumpShowsCp437AsUtf8) {
  Screen screen;
  screen.At(0, 0).character = 0x82;
  screen.At(0, 1).character = 0x18;
  screen.At(24, 79).character = 0xC4;
  const std::string dump = screen.Dump();
  // The first character takes two bytes in UTF-8 and the arrow three, hence a length of 5.
  EXPECT_EQ(dump.substr(0, 5), "é↑");
  // Three bytes for the line character and one for the line feed, which ends the last row too: 25
  // rows give 25 line feeds.
  EXPECT_EQ(dump.substr(dump.size() - 4), "─\n");
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 25);
}

}  // namespace
}  // namespace discorb
