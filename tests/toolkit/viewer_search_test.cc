// The viewer's F2 search: forward from the character after the cursor, case-sensitive,
// across pages and blocks; a text that is not found changes nothing.
#include <gtest/gtest.h>

#include "tests/toolkit/viewer_fixture.h"

namespace discorb {
namespace {

class ViewerSearchTest : public ViewerTest {
 protected:
  void SetUp() override {
    p.fs.AddFile("fruit.txt",
                 "an apple a day\n"
                 "no fruit here\n"
                 "Apple pie\n"
                 "apple and apple\n");
  }
  void ExpectCursor(int row, int column) {
    EXPECT_EQ(CursorRow(), row);
    EXPECT_EQ(CursorColumn(), column);
    EXPECT_TRUE(p.screen().CursorVisible());
  }
};

TEST_F(ViewerSearchTest, FindsTheNextOccurrenceAfterTheCursor) {
  struct Case {
    const char* keys;
    int row, column;
  };
  const Case cases[] = {
      {"{F2}apple{Enter}", 1, 4},
      {"{F2}apple{Enter}{F2}{Enter}", 4, 1},  // the text is kept; not the one under the cursor
      {"{F2}apple{Enter}{F2}{Enter}{F2}{Enter}", 4, 11},
      {"{F2}Apple{Enter}", 3, 1},  // case counts
      {"{Down*3}{F2}apple{Enter}", 4, 11},
      {"{Right*20}{F2}no{Enter}", 2, 1},  // cursor beyond its line: from the next line
      {"{Down*10}{F2}an{Enter}", 1, 1},   // cursor below the last line: from the page's top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ViewUntilIdle("fruit.txt", c.keys);
    ExpectCursor(c.row, c.column);
    EXPECT_EQ(Text(24, 16, 63), "Use: pgup, pgdn, home, end, f2-search, esc-exit.");
  }
}

TEST_F(ViewerSearchTest, AsksOnTheMessageLineInLowerCase) {
  ViewUntilIdle("fruit.txt", "{F2}pie");
  EXPECT_EQ(Text(24, 19, 39), "Enter text to locate:");
  EXPECT_EQ(Text(24, 41, 60), "pie_________________");
  EXPECT_EQ(CursorColumn(), 44);
}

TEST_F(ViewerSearchTest, TextNotFoundBeepsAndLeavesThePositionAlone) {
  ViewUntilIdle("fruit.txt", "{Down}{Right}{F2}pear{Enter}");
  EXPECT_NE(Text(24, 0, 79).find("Text not found, press any key to continue."),
            std::string::npos);
  EXPECT_EQ(terminal.BellCount(), 1);

  ViewUntilIdle("fruit.txt", "{Down}{Right}{F2}apple{Enter}{F2}{Enter}{F2}{Enter}{F2}{Enter}x");
  ExpectCursor(4, 11);  // the last match stays; the search does not wrap round
  EXPECT_EQ(Shown(1), "an apple a day");
  EXPECT_EQ(Text(24, 16, 63), "Use: pgup, pgdn, home, end, f2-search, esc-exit.");
}

TEST_F(ViewerSearchTest, EscOrAnEmptyFieldSearchesNothing) {
  for (const char* keys : {"{Down}{Right}{F2}apple{Esc}", "{Down}{Right}{F2}{Enter}",
                           "{Down}{Right}{F2}a{BS}{Enter}"}) {
    SCOPED_TRACE(keys);
    const int bells = terminal.BellCount();
    ViewUntilIdle("fruit.txt", keys);
    ExpectCursor(2, 2);
    EXPECT_EQ(terminal.BellCount(), bells);
    EXPECT_EQ(Text(24, 16, 63), "Use: pgup, pgdn, home, end, f2-search, esc-exit.");
  }
}

TEST_F(ViewerSearchTest, FindsTextOnALaterPage) {
  p.fs.AddFile("69.txt", NumberedLines(1, 69));
  ViewUntilIdle("69.txt", "{F2}line 50{Enter}");
  EXPECT_EQ(Shown(1), "line 47");
  ExpectCursor(4, 1);
}

TEST_F(ViewerSearchTest, FindsTextInALaterBlockAndShowsIt) {
  std::string text = WideLines(1, 449);
  text += "line 450 needle\n";
  text += WideLines(451, 500);
  p.fs.AddFile("wide.txt", text);
  ViewUntilIdle("wide.txt", "{F2}needle{Enter}");
  EXPECT_EQ(Shown(1).substr(0, 9), "line 438 ");  // block 2, page 2
  EXPECT_EQ(Shown(13), "line 450 needle");
  ExpectCursor(13, 10);
  EXPECT_EQ(Percentage(), "91% ");

  ViewUntilIdle("wide.txt", "{F2}needle{Enter}{PgUp}");
  EXPECT_EQ(Shown(1).substr(0, 9), "line 415 ");
}

TEST_F(ViewerSearchTest, NotFoundAfterLoadingLaterBlocksComesBackToTheSamePage) {
  p.fs.AddFile("wide.txt", WideLines(1, 500));
  ViewUntilIdle("wide.txt", "{PgDn*3}{Down}{F2}needle{Enter}x{PgDn}");
  EXPECT_EQ(Shown(1).substr(0, 8), "line 93 ");
  EXPECT_EQ(terminal.BellCount(), 1);
}

TEST_F(ViewerSearchTest, AfterEndTheLastPageIsSearchedFromItsTop) {
  p.fs.AddFile("60.txt", NumberedLines(1, 60));  // the last page holds lines 47..60
  ViewUntilIdle("60.txt", "{End}{F2}line 4{Enter}");
  EXPECT_EQ(Shown(1), "line 47");
  ExpectCursor(1, 1);
}

TEST_F(ViewerSearchTest, TextBeyondTheShownColumnsPutsTheCursorAtTheEdge) {
  p.fs.AddFile("far.txt", std::string(90, '-') + "key key\n");
  ViewUntilIdle("far.txt", "{F2}key{Enter}");
  ExpectCursor(1, 78);
  // The next search goes on after that match, not back to it.
  ViewUntilIdle("far.txt", "{F2}key{Enter}{F2}{Enter}{F2}{Enter}");
  EXPECT_NE(Text(24, 0, 79).find("Text not found"), std::string::npos);
  ViewUntilIdle("far.txt", "{F2}key{Enter}{Left}");
  ExpectCursor(1, 77);
}

}  // namespace
}  // namespace discorb
