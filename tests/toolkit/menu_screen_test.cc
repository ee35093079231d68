// The menu screen: what it draws, and how keys and clicks move the highlight and choose.
#include <gtest/gtest.h>

#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/menu_screen.h"

namespace discorb {
namespace {

// Each text is exactly 20 characters, so a blank, the digit and the text fill the 22 highlightable
// columns 29 to 50; a shorter or longer text would break the column checks below.
const MenuItems Items = {" Exit Discorb       ", " Search Menu        ", " Browse Cd Index    ",
                         " Enter a New Cd     ", " Print Menu         ", " Utilities Menu     "};

// A script that ends before anything is chosen makes the menu throw TestScriptRanDry at its next
// wait. Tests use that on purpose to inspect the screen of a menu still open.
class MenuScreenTest : public ToolkitTest {
 protected:
  // MenuScreen takes the selection by reference and writes the choice back, so the by-value
  // parameter doubles as the result.
  int16_t Run(int16_t selection, std::string_view keys) {
    Script(terminal, keys);
    MenuScreen(tk, " Main Menu", Items, selection);
    return selection;
  }
  // The row of the one highlighted item, 0 when none or several are.
  int HighlightedRow() {
    // Item n stands on row 8 + n. A second highlighted row turns found into -1, and it stays there
    // because only 0 can become a row again.
    int found = 0;
    for (int row = 9; row <= 14; ++row) {
      if (AllAttr(row, 29, 50, HighlightAttr)) found = found == 0 ? row : -1;
    }
    return found < 0 ? 0 : found;
  }
};

// No Enter follows the digit in "4", so a digit that merely moved the highlight would run the
// script dry and throw. In the step case, 3 goes to 5 with two Downs and back to 4 with Up.
TEST_F(MenuScreenTest, KeysMoveTheHighlightAndChoose) {
  struct Case {
    const char* name;
    int16_t selection;
    const char* keys;
    int16_t chosen;
  };
  const Case cases[] = {
      {"Enter chooses the highlighted item", 3, "{Enter}", 3},
      {"Up from item 1 wraps to 6 (also keypad 8)", 1, "{Up}{Enter}", 6},
      {"Down from item 6 wraps to 1 (also keypad 2)", 6, "{Down}{Enter}", 1},
      {"Up and Down step one item", 3, "{Down*2}{Up}{Enter}", 4},
      {"Home goes to item 1 (also keypad 7)", 4, "{Home}{Enter}", 1},
      {"End goes to item 6 (also keypad 1)", 2, "{End}{Enter}", 6},
      {"Esc chooses item 1", 5, "{Esc}", 1},
      {"a top-row digit chooses its item", 1, "4", 4},
      {"digit 6 chooses item 6", 3, "6", 6},
      {"digits beyond 6 do nothing", 3, "780{Enter}", 3},
      {"other keys do nothing", 2, "x{PgDn}{Tab}{F2}{Enter}", 2},
      {"an out-of-range selection starts at item 1", 9, "{Enter}", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolkitFixture f;
    InitDialogueToolkit(f.program.tk, {});
    Script(f.terminal, c.keys);
    // The cases are const and MenuScreen writes to its argument, so it gets a copy.
    int16_t selection = c.selection;
    MenuScreen(f.program.tk, " Main Menu", Items, selection);
    EXPECT_EQ(selection, c.chosen);
    EXPECT_EQ(f.terminal.Remaining(), 0u);
  }
}

// The empty script stops the menu at its first wait, with everything drawn and nothing chosen.
TEST_F(MenuScreenTest, DrawsTitleBoxItemsManualBoxAndHelpLine) {
  EXPECT_THROW(Run(3, ""), TestScriptRanDry);
  EXPECT_EQ(Text(2, 22, 56), "Discorb Version 5.01 Budget Edition");
  EXPECT_EQ(Text(7, 35, 44), " Main Menu");
  EXPECT_EQ(Attr(7, 35), BoxAttr);
  // One corner, 42 line pieces and the other corner make 44 characters, which are columns 18 to
  // 61.
  EXPECT_EQ(Text(1, 18, 61), "\xDA" + std::string(42, '\xC4') + "\xBF");
  EXPECT_EQ(Text(5, 18, 18), "\xC0");
  EXPECT_TRUE(AllAttr(3, 19, 60, BoxAttr));
  EXPECT_EQ(Text(8, 27, 52), "\xDA" + std::string(24, '\xC4') + "\xBF");
  EXPECT_EQ(Text(15, 27, 27), "\xC0");
  // Inside the frame, 24 columns hold two blanks, the digit, the 20 characters of the item and a
  // closing blank. The highlight covers 29 to 50 only, leaving one blank at each side in the box
  // colour.
  EXPECT_EQ(Text(9, 28, 51), "  1" + Items[0] + " ");
  EXPECT_EQ(Text(14, 29, 50), " 6" + Items[5]);
  EXPECT_TRUE(AllAttr(9, 28, 51, BoxAttr));
  EXPECT_EQ(HighlightedRow(), 11);
  EXPECT_EQ(Text(18, 33, 46), "\xDA" + std::string(12, '\xC4') + "\xBF");
  EXPECT_EQ(Text(19, 34, 45), "Press f1 for");
  EXPECT_EQ(Text(20, 34, 45), "User Manual.");
  EXPECT_EQ(Text(24, 1, 78),
            "Use up and down arrow keys followed by Enter or press 1-6 to select an option.");
  EXPECT_TRUE(AllAttr(24, 0, 79, MessageAttr));
  EXPECT_TRUE(AllAttr(0, 0, 79, NormalAttr));
  EXPECT_TRUE(AllAttr(16, 0, 79, NormalAttr));
  // The cursor follows the highlighted row and starts at column 31, just after the digit in column
  // 30.
  EXPECT_EQ(p.screen().cursor_row, 11);
  EXPECT_EQ(p.screen().cursor_column, 31);
}

// Rows 18 to 21 cover the manual box with its frame, and both text and colour must be back to
// normal there. Row 10 shows that the item left behind also loses its highlight.
TEST_F(MenuScreenTest, ChoosingLeavesTheItemHighlightedAndRemovesTheManualBox) {
  EXPECT_EQ(Run(2, "{Down}{Enter}"), 3);
  EXPECT_EQ(HighlightedRow(), 11);
  for (int row = 18; row <= 21; ++row) {
    EXPECT_EQ(Text(row, 33, 46), std::string(14, ' ')) << row;
    EXPECT_TRUE(AllAttr(row, 33, 46, NormalAttr)) << row;
  }
  EXPECT_EQ(Text(10, 29, 50), " 2" + Items[1]);
  EXPECT_TRUE(AllAttr(10, 29, 50, BoxAttr));
  EXPECT_EQ(Text(7, 35, 44), " Main Menu");  // the rest stays for the caller
}

// From column 31, 25 steps right would reach 56 but stop at 50, and 5 steps left would reach 26
// but stop at 29. Down changes the row and keeps the column.
TEST_F(MenuScreenTest, LeftAndRightMoveTheCursorWithinColumns29To50) {
  Run(1, "{Right*25}{Enter}");
  EXPECT_EQ(p.screen().cursor_column, 50);
  Run(4, "{Left*5}{Down}{Enter}");
  EXPECT_EQ(p.screen().cursor_column, 29);
  EXPECT_EQ(p.screen().cursor_row, 13);
  Run(1, "{Left}{Right*3}{Enter}");  // a new call starts again at 31
  EXPECT_EQ(p.screen().cursor_column, 33);
}

TEST_F(MenuScreenTest, AFirstClickMovesTheHighlightAndASecondChooses) {
  terminal.Click(12, 40);  // item 4
  EXPECT_THROW(Run(1, ""), TestScriptRanDry);
  EXPECT_EQ(HighlightedRow(), 12);

  // The new call starts at item 1 again, so the first click only moves to item 4. The second may
  // hit another column of the same row and still chooses.
  terminal.Click(12, 40);
  terminal.Click(12, 50);
  EXPECT_EQ(Run(1, ""), 4);
}

// Had a click at column 29 or 51 counted, it would have highlighted item 3 and the last click
// would have chosen it. The exception therefore also proves that those were ignored.
TEST_F(MenuScreenTest, ClicksOutsideTheItemsDoNothing) {
  terminal.Click(11, 29);  // the blank before the digit
  terminal.Click(11, 51);
  terminal.Click(3, 40);
  terminal.Click(11, 30);  // the digit itself counts
  EXPECT_THROW(Run(1, ""), TestScriptRanDry);
  EXPECT_EQ(HighlightedRow(), 11);
}

// Where the right click lands does not matter: it is on item 4, yet item 1 is chosen, as with Esc,
// and the highlight moves there first.
TEST_F(MenuScreenTest, ARightClickChoosesItem1) {
  terminal.Click(12, 40, 2);
  EXPECT_EQ(Run(5, ""), 1);
  EXPECT_EQ(HighlightedRow(), 9);
}

TEST_F(MenuScreenTest, F1ShowsTheManualAndDrawsTheMenuAgain) {
  p.fs.AddFile("orbb.doc", "THE MANUAL OF DISCORB\r\n");
  // The script ends inside the viewer, which leaves the manual on the screen to be looked for. The
  // second script adds Esc to close it and get back to the menu.
  Script(terminal, "{Down}{F1}");
  EXPECT_THROW(Run(2, ""), TestScriptRanDry);
  EXPECT_NE(p.screen().Dump().find("THE MANUAL OF DISCORB"), std::string::npos);

  Script(terminal, "{Down}{F1}{Esc}");
  EXPECT_THROW(Run(2, ""), TestScriptRanDry);
  EXPECT_EQ(p.screen().Dump().find("THE MANUAL"), std::string::npos);
  EXPECT_EQ(Text(19, 34, 45), "Press f1 for");
  EXPECT_EQ(HighlightedRow(), 11);  // the same selection as before
}

TEST_F(MenuScreenTest, AClickOnTheManualBoxActsAsF1) {
  p.fs.AddFile("orbb.doc", "THE MANUAL OF DISCORB\r\n");
  // Column 45 is the last one inside the box. The click is queued before the keys, so it opens the
  // manual, Esc closes it and Enter then chooses item 3.
  terminal.Click(20, 45);
  Script(terminal, "{Esc}{Enter}");
  EXPECT_EQ(Run(3, ""), 3);
  EXPECT_EQ(Text(20, 34, 45), std::string(12, ' '));  // chosen: the box is gone

  terminal.Click(20, 46);  // the frame is not the box
  EXPECT_THROW(Run(3, ""), TestScriptRanDry);
  EXPECT_EQ(Text(19, 34, 45), "Press f1 for");
}

}  // namespace
}  // namespace discorb
