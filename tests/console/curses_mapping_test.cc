// Showing cells on curses terminals: PC colours in curses order, the colour pairs of 16- and
// 8-colour terminals (bold for the bright half), the fallback without colours, the runs of
// changed cells, and the keys curses decodes.
#include "console/curses_mapping.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>

#include "console/curses_keys.h"

namespace discorb {
namespace {

TEST(CursesMappingTest, PcColourOrderBecomesCursesOrder) {
  // The index is the PC colour. Both orders have eight colours, but red and blue change places, as
  // do cyan and yellow: PC colour 1 is blue, while curses counts red as 1 and blue as 4. The
  // bright half repeats the order from 8 on.
  const int expected[16] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
                            8 + COLOR_BLACK, 8 + COLOR_BLUE, 8 + COLOR_GREEN, 8 + COLOR_CYAN,
                            8 + COLOR_RED, 8 + COLOR_MAGENTA, 8 + COLOR_YELLOW, 8 + COLOR_WHITE};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(CursesColourForPc(pc), expected[pc]) << pc;
}

TEST(CursesMappingTest, SixteenColoursUseOnePairPerCombination) {
  std::set<int> pairs;
  // Bits 0 to 3 are the foreground and 4 to 6 the background; bit 7 is blink and takes no part in
  // the colours, so 128 attributes cover every combination.
  for (int attribute = 0; attribute < 128; ++attribute) {
    const CellLook look = LookForAttribute(static_cast<uint8_t>(attribute), 256, 65536);
    EXPECT_TRUE(look.coloured);
    EXPECT_FALSE(look.bold);
    // Pair 0 belongs to curses, which keeps it for the terminal's default colours, so the pairs
    // defined here start at 1.
    EXPECT_GE(look.pair, 1);
    EXPECT_LE(look.pair, 128);
    pairs.insert(look.pair);
  }
  // 128 different values between 1 and 128: no two combinations share a pair and no number is left
  // out.
  EXPECT_EQ(pairs.size(), 128u);
  // 1Eh is background 1, blue, and foreground 0Eh, yellow with the bright bit. 9Eh below is the
  // same with bit 7 added, so it blinks in the same pair.
  const CellLook yellow_on_blue = LookForAttribute(0x1E, 256, 65536);
  EXPECT_EQ(yellow_on_blue.foreground, 8 + COLOR_YELLOW);
  EXPECT_EQ(yellow_on_blue.background, COLOR_BLUE);
  EXPECT_TRUE(LookForAttribute(0x9E, 256, 65536).blink);
  EXPECT_EQ(LookForAttribute(0x9E, 256, 65536).pair, yellow_on_blue.pair);
}

TEST(CursesMappingTest, EightColoursFallBackToBoldWithinSixtyFourPairs) {
  std::set<int> pairs;
  for (int attribute = 0; attribute < 128; ++attribute) {
    const CellLook look = LookForAttribute(static_cast<uint8_t>(attribute), 8, 64);
    EXPECT_TRUE(look.coloured);
    // The bright bit of the foreground cannot be a colour of its own here, so it is carried by
    // bold and the foreground stays below 8.
    EXPECT_EQ(look.bold, (attribute & 0x08) != 0) << attribute;
    EXPECT_LT(look.foreground, 8);
    EXPECT_GE(look.pair, 0);
    EXPECT_LT(look.pair, 64);
    pairs.insert(look.pair);
  }
  // Eight foregrounds by eight backgrounds; each bright attribute shares the pair of its dark one,
  // so 128 attributes fold into 64.
  EXPECT_EQ(pairs.size(), 64u);
  // All 64 pairs are needed, pair 0 among them. Curses fixes that one as white on black, so it has
  // to fall to 07h, which looks just so.
  EXPECT_EQ(LookForAttribute(0x07, 8, 64).pair, 0);
  const CellLook bright_white_on_red = LookForAttribute(0x4F, 8, 64);
  EXPECT_EQ(bright_white_on_red.foreground, COLOR_WHITE);
  EXPECT_EQ(bright_white_on_red.background, COLOR_RED);
  // 16 colours but too few pairs for 128 of them: the same fallback.
  EXPECT_TRUE(LookForAttribute(0x0F, 16, 64).bold);
}

TEST(CursesMappingTest, WithoutColoursHighlightsAreReverseVideo) {
  // A background alone does not reverse a cell: 1Eh, bright yellow on blue, only becomes bold,
  // while black on a light background, 70h or 30h, is reversed.
  struct Case {
    uint8_t attribute;
    bool bold, reverse, blink;
  } cases[] = {{0x07, false, false, false}, {0x0F, true, false, false},
               {0x70, false, true, false},  {0x1E, true, false, false},
               {0x30, false, true, false},  {0x87, false, false, true}};
  for (const Case& c : cases) {
    const CellLook look = LookForAttribute(c.attribute, 0, 0);
    EXPECT_FALSE(look.coloured);
    EXPECT_EQ(look.bold, c.bold) << int(c.attribute);
    EXPECT_EQ(look.reverse, c.reverse) << int(c.attribute);
    EXPECT_EQ(look.blink, c.blink) << int(c.attribute);
  }
}

TEST(CursesMappingTest, ChangedRuns) {
  Screen shown;
  EXPECT_TRUE(ChangedRuns(shown, shown).empty());
  Screen next = shown;
  next.At(0, 0).character = 'A';
  next.At(3, 10).attribute = 0x70;
  next.At(3, 11).character = 'B';
  next.At(3, 13).character = 'C';
  next.At(24, 79).character = 'Z';
  next.cursor_row = 5;  // the cursor is not a cell
  // A run is the row with its first and last column, both included. Columns 10 and 11 of row 3
  // join although one differs in attribute and the other in character; the unchanged column 12
  // keeps 13 apart. The last cell of the screen checks that a run is closed at the end of a row.
  const std::vector<CellRun> expected = {{0, 0, 0}, {3, 10, 11}, {3, 13, 13}, {24, 79, 79}};
  EXPECT_EQ(ChangedRuns(shown, next), expected);
}

// Centred as the program centres texts: the margin before is (size - 80) div 2, the odd cell
// of a margin goes after the screen, and exactly 80 x 25 (or a too small window) is the
// top-left.
TEST(CursesMappingTest, ScreenStandsCentredOnLargerTerminals) {
  // For 40 x 120 the margins are (40 - 25) div 2 = 7 and (120 - 80) div 2 = 20. At 26 x 81 the one
  // spare line and column both go after the screen, so it stays at 0, 0.
  const struct {
    int lines, columns;
    ScreenPlacement placed;
  } cases[] = {
      {25, 80, {0, 0}}, {26, 81, {0, 0}}, {27, 82, {1, 1}},  {40, 120, {7, 20}},
      {50, 200, {12, 60}}, {20, 70, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceScreen(c.lines, c.columns), c.placed) << c.columns << " x " << c.lines;
  }
}

// A terminal cell maps to the screen cell under it; one in the margin to none.
TEST(CursesMappingTest, TerminalCellsMapToScreenCells) {
  const ScreenPlacement placed{7, 20};
  const struct {
    int y, x;
    bool inside;
    int row, column;
  } cases[] = {
      {7, 20, true, 0, 0},    {31, 99, true, 24, 79}, {18, 52, true, 11, 32},
      {6, 20, false, 0, 0},   {7, 19, false, 0, 0},   {32, 50, false, 0, 0},
      {20, 100, false, 0, 0}, {0, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    // No cell has the number -1, so a row still at -1 shows that a miss leaves the caller's value
    // alone.
    int row = -1;
    int column = -1;
    EXPECT_EQ(ScreenCellAt(placed, c.y, c.x, &row, &column), c.inside) << c.y << "," << c.x;
    if (c.inside) {
      EXPECT_EQ(row, c.row) << c.y << "," << c.x;
      EXPECT_EQ(column, c.column) << c.y << "," << c.x;
    } else {
      EXPECT_EQ(row, -1);
    }
  }
}

TEST(CursesKeysTest, KeypadAndEditingKeys) {
  const CursesKeyTable table;
  // Curses numbers a shifted function key after the twelve plain ones, so KEY_F(16) is Shift with
  // F4 (16 - 12 = 4).
  const struct {
    int code;
    TermKey key;
    bool shift;
  } cases[] = {
      {KEY_A1, TermKey::Home, false}, {KEY_A3, TermKey::PgUp, false},
      {KEY_B2, TermKey::Center, false}, {KEY_C1, TermKey::End, false},
      {KEY_C3, TermKey::PgDn, false}, {KEY_IC, TermKey::Ins, false},
      {KEY_DC, TermKey::Del, false},  {KEY_F(2), TermKey::F2, false},
      {KEY_F(4), TermKey::F4, false}, {KEY_F(16), TermKey::F4, true},
      {KEY_BTAB, TermKey::BackTab, false}, {KEY_BACKSPACE, TermKey::Backspace, false},
      {KEY_ENTER, TermKey::Enter, false}, {KEY_SLEFT, TermKey::Left, true},
  };
  for (const auto& c : cases) {
    TermInput input;
    // An assertion that stops the test, as `input` means nothing when the look-up fails.
    ASSERT_TRUE(table.LookUp(c.code, &input)) << c.code;
    EXPECT_TRUE(input.is_key);
    EXPECT_EQ(input.key, c.key) << c.code;
    EXPECT_EQ(input.shift, c.shift) << c.code;
  }
  TermInput input;
  // A code the table does not hold is reported as false, not turned into some other key.
  EXPECT_FALSE(table.LookUp(KEY_F(9), &input));
}

}  // namespace
}  // namespace discorb
