// The text viewer's screen, its paging and cursor keys, the help-line words under the mouse,
// the user manual and the files it cannot show.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/toolkit/viewer_fixture.h"
#include "toolkit/banner.h"

namespace discorb {
namespace {

using TextViewerTest = ViewerTest;

// The viewer tests put a file into the fixture's file system, feed keys or clicks and read the
// screen back. ViewUntilIdle leaves the screen as it stands when the viewer wants another key;
// ViewAndReturn is for scripts that bring the viewer to its end. The text has rows 1 to 23 and
// columns 1 to 78, inside the frame, with the banner on row 0 and the help line on row 24, whose
// columns 75 to 78 hold the percentage.
TEST_F(TextViewerTest, DrawsFrameBannerHelpLineAndPercentage) {
  p.fs.AddFile("notes.txt", NumberedLines(1, 3));
  ViewUntilIdle("notes.txt");
  EXPECT_EQ(Text(0, 0, 79), std::string(ProgramBanner));
  EXPECT_TRUE(AllAttr(0, 0, 79, MessageAttr));  // the banner colour of scheme 2
  EXPECT_EQ(p.screen().At(1, 0).character, 0xB3);
  EXPECT_EQ(p.screen().At(23, 79).character, 0xB3);
  EXPECT_EQ(p.screen().At(1, 0).attribute, NormalAttr);
  EXPECT_EQ(Text(24, 16, 63), "Use: pgup, pgdn, home, end, f2-search, esc-exit.");
  EXPECT_EQ(Percentage(), "100%");
  EXPECT_TRUE(AllAttr(24, 75, 78, MessageAttr));
  EXPECT_EQ(Shown(1), "line 1");
  EXPECT_EQ(Shown(3), "line 3");
  EXPECT_TRUE(AllAttr(2, 1, 78, NormalAttr));
  EXPECT_TRUE(p.screen().CursorVisible());
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(TextViewerTest, LeavingOnEscHidesTheCursorClearsTheWorkAreaAndClosesTheFile) {
  p.fs.AddFile("notes.txt", NumberedLines(1, 3));
  ViewAndReturn("notes.txt", "{Esc}");
  EXPECT_FALSE(p.screen().CursorVisible());
  EXPECT_EQ(Shown(1), "");
  EXPECT_EQ(p.screen().At(1, 0).character, ' ');
  EXPECT_EQ(p.fs.OpenHandleCount(), 0);
  EXPECT_EQ(p.fs.Contents("notes.txt"), NumberedLines(1, 3));  // never changed
}

// The boundary matters because PgDn must not turn to an empty page when the file ends exactly with
// row 23.
TEST_F(TextViewerTest, TwentyThreeLinesAreOnePageAndATwentyFourthMakesASecond) {
  p.fs.AddFile("23.txt", NumberedLines(1, 23));
  ViewUntilIdle("23.txt", "{PgDn}");
  EXPECT_EQ(Shown(1), "line 1");
  EXPECT_EQ(Shown(23), "line 23");
  EXPECT_EQ(Percentage(), "100%");

  p.fs.AddFile("24.txt", NumberedLines(1, 24));
  ViewUntilIdle("24.txt");
  EXPECT_EQ(Shown(23), "line 23");
  EXPECT_EQ(Percentage(), "96% ");  // 176 of 183 bytes: the page and one more
  Script(terminal, "{PgDn}");
  EXPECT_THROW(ViewTextFile(tk, "24.txt"), TestScriptRanDry);
  // A second viewing starts again at the top; the script pressed PgDn there.
  EXPECT_EQ(Shown(1), "line 24");
  EXPECT_EQ(Shown(2), "");
  EXPECT_EQ(Percentage(), "100%");
}

// How bytes become lines on the screen.
TEST_F(TextViewerTest, ShowsLinesAsTheyEndAndControlBytesAsBlanks) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string row1, row2, row3;
  };
  const std::string long_line(100, 'x');
  // The literals with hex bytes are split because an escape takes in every hex digit after it:
  // "\x01c" would be one byte, not two. A line too long for the row is cut and not carried to the
  // next, and the form feed leaves "two" for the page after.
  const Case cases[] = {
      {"a line of 100 shows 78", long_line + "\n", std::string(78, 'x'), "", ""},
      {"tab, control and accented bytes are blanks", "a\tb\x01" "c\x82" "d\n", "a b c d", "", ""},
      {"last line ended by a line feed alone", "one\ntwo\n", "one", "two", ""},
      {"last line without a line end is not shown", "one\ntwo", "one", "", ""},
      {"CR LF is one line end", "one\r\ntwo\r\n", "one", "two", ""},
      {"a CR alone ends its line and loses nothing", "one\rtwo\n", "one", "two", ""},
      {"a form feed ends the page after one line", "one\n\ftwo\n", "one", "", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "case" + std::to_string(n++) + ".txt";
    p.fs.AddFile(name, c.bytes);
    ViewUntilIdle(name);
    EXPECT_EQ(Shown(1), c.row1);
    EXPECT_EQ(Shown(2), c.row2);
    EXPECT_EQ(Shown(3), c.row3);
  }
}

TEST_F(TextViewerTest, AFormFeedStartsANewPage) {
  p.fs.AddFile("ff.txt", "one\n\ftwo\nthree\n");
  ViewUntilIdle("ff.txt", "{PgDn}");
  EXPECT_EQ(Shown(1), "two");
  EXPECT_EQ(Shown(2), "three");
  EXPECT_EQ(Percentage(), "100%");
}

// No key may lead away from the one empty page, and with no bytes to take a share of, the file
// counts as wholly shown.
TEST_F(TextViewerTest, AnEmptyFileShowsAnEmptyPageAtAHundredPercent) {
  p.fs.AddFile("empty.txt", "");
  ViewUntilIdle("empty.txt", "{PgDn}{End}{PgUp}");
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(Shown(row), "");
  EXPECT_EQ(Percentage(), "100%");
}

TEST_F(TextViewerTest, PagingKeysAndTheCursor) {
  p.fs.AddFile("69.txt", NumberedLines(1, 69));  // pages start at lines 1, 24 and 47
  struct Case {
    const char* keys;
    const char* first_line;
    int row, column;
  };
  // Turning forward puts the cursor at the top left, and so does Home; End puts it on row 23. PgUp
  // alone leaves its row, so after {PgDn}{Down*2} it stays on row 3. Up from row 1 lands on row 23
  // of the page before, so that moving up reads on without a jump. At either end of the file and
  // at columns 1 and 78 the cursor stops.
  const Case cases[] = {
      {"{PgDn}", "line 24", 1, 1},
      {" ", "line 24", 1, 1},
      {"{PgDn}{PgDn}{PgDn}", "line 47", 1, 1},  // nothing more at the end
      {"{Down}{Right}{PgDn}{PgUp}", "line 1", 1, 1},
      {"{Down*3}{Right*2}{PgDn}", "line 24", 1, 1},
      {"{PgDn}{Down*2}{PgUp}", "line 1", 3, 1},  // PgUp leaves the cursor
      {"{End}", "line 47", 23, 1},
      {"{End}{Right}{Home}", "line 1", 1, 1},
      {"{PgDn}{Up}", "line 1", 23, 1},     // Up from row 1 turns back a page
      {"{Down*22}{Down}", "line 24", 1, 1},  // Down from row 23 turns forward
      {"{Up}{Left}", "line 1", 1, 1},      // nothing before the first page
      {"{End}{Down}", "line 47", 23, 1},   // nothing after the last
      {"{Right*100}", "line 1", 1, 78},
      {"{Right*5}{Left*9}", "line 1", 1, 1},
      {"{F1}{Enter}x", "line 1", 1, 1},  // other keys do nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ViewUntilIdle("69.txt", c.keys);
    EXPECT_EQ(Shown(1), c.first_line);
    EXPECT_EQ(CursorRow(), c.row);
    EXPECT_EQ(CursorColumn(), c.column);
  }
}

TEST_F(TextViewerTest, LeftClicksOnTheHelpLineWordsActAsTheirKeys) {
  p.fs.AddFile("69.txt", NumberedLines(1, 69));
  struct Case {
    int column;
    const char* first_line;  // after PgDn and then the click
  };
  // Each word answers together with the punctuation after it, but not the blank: "pgup," covers
  // columns 21 to 25, "pgdn," 27 to 31, "home," 33 to 37 and "end," 39 to 42. Columns 26 and 43
  // are the gaps. Moving a word in the help line moves these columns.
  const Case cases[] = {
      {21, "line 1"},  {25, "line 1"},  {27, "line 47"}, {31, "line 47"}, {33, "line 1"},
      {37, "line 1"},  {39, "line 47"}, {42, "line 47"}, {26, "line 24"}, {43, "line 24"},
      {10, "line 24"}, {70, "line 24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    Script(terminal, "{PgDn}");
    terminal.Click(24, c.column);
    ViewUntilIdle("69.txt");
    EXPECT_EQ(Shown(1), c.first_line);
  }

  terminal.Click(24, 44);  // F2
  ViewUntilIdle("69.txt");
  EXPECT_EQ(Text(24, 19, 39), "Enter text to locate:");

  // The viewer returns (instead of waiting for more) on Esc.
  for (int column : {55, 63}) {
    SCOPED_TRACE(column);
    terminal.Click(24, column);
    EXPECT_NO_THROW(ViewTextFile(tk, "69.txt"));
  }
  // A right click anywhere is Esc too; a left click elsewhere is Enter, which does nothing.
  terminal.Click(5, 5, 1);
  // The left click comes first and must leave the viewer open. The right click then closes it; if
  // it did not, the script would run dry and throw.
  terminal.Click(5, 5, 2);
  EXPECT_NO_THROW(ViewTextFile(tk, "69.txt"));
}

TEST_F(TextViewerTest, AMissingFileIsReportedAndTheViewerDoesNotOpen) {
  // The key answers the message, after which the viewer returns without having drawn anything.
  ViewAndReturn("nothere.txt", "x");
  EXPECT_NE(Text(24, 0, 79).find("File \"nothere.txt\" not found, press any key to continue."),
            std::string::npos);
  EXPECT_EQ(terminal.BellCount(), 1);
  EXPECT_EQ(p.screen().At(0, 0).character, ' ');  // no frame was drawn
  EXPECT_FALSE(p.screen().CursorVisible());
}

TEST_F(TextViewerTest, AReadOnlyFileCanBeViewed) {
  p.fs.AddFile("ro.txt", "locked\n");
  p.fs.SetReadOnly("ro.txt", true);
  ViewUntilIdle("ro.txt");
  EXPECT_EQ(Shown(1), "locked");
}

TEST_F(TextViewerTest, AReadFailureIsAFileErrorAndClosesTheFile) {
  p.fs.AddFile("bad.txt", NumberedLines(1, 10));
  // Opening succeeds and the first read fails, so the viewer already holds a handle that it must
  // close on its way out.
  p.fs.FailNext("read", EIO, "bad.txt");
  ViewAndReturn("bad.txt", "x");
  EXPECT_NE(Text(24, 0, 79).find("File error, press any key to continue."), std::string::npos);
  EXPECT_EQ(terminal.BellCount(), 1);
  EXPECT_EQ(p.fs.OpenHandleCount(), 0);
}

TEST_F(TextViewerTest, AFileTooLargeForTheBlockTableIsShownAsFarAsItReaches) {
  p.fs.AddFile("wide.txt", WideLines(1, 500));  // four blocks of nine pages
  ViewerState viewer(tk);
  // A table of two blocks makes the limit reachable with a small file. The empty script stops at
  // the message, which is why it can still be read from the screen.
  viewer.max_blocks = 2;
  ViewUntilIdle(viewer, "wide.txt", "");
  EXPECT_NE(Text(24, 0, 79).find("File too large, only the first part is shown"),
            std::string::npos);
  EXPECT_EQ(terminal.BellCount(), 1);

  ViewerState again(tk);
  again.max_blocks = 2;
  // "x" answers the message before the paging keys count.
  ViewUntilIdle(again, "wide.txt", "x{End}{PgDn}");
  EXPECT_EQ(Shown(1), "line 392 " + std::string(62, '.'));  // block 1's ninth page
  EXPECT_EQ(Percentage(), "100%");
}

class UserManualTest : public ViewerTest {
 protected:
  // The path lies in the fixture's file system, so each test decides which copies of the manual
  // exist.
  void SetUp() override { tk.installed_manual = "/usr/share/discorb/orbb.doc"; }
};

TEST_F(UserManualTest, TheCopyInTheCurrentDirectoryComesFirst) {
  p.fs.AddFile("orbb.doc", "local manual\n");
  p.fs.AddFile("/usr/share/discorb/orbb.doc", "installed manual\n");
  // The exception is the sign that the viewer opened and waited for a key; returning normally
  // would mean that no manual was shown.
  EXPECT_THROW(ViewUserManual(tk), TestScriptRanDry);
  EXPECT_EQ(Shown(1), "local manual");
}

TEST_F(UserManualTest, TheInstalledCopyIsShownWhenThereIsNoLocalOne) {
  p.fs.AddFile("/usr/share/discorb/orbb.doc", "installed manual\n");
  EXPECT_THROW(ViewUserManual(tk), TestScriptRanDry);
  EXPECT_EQ(Shown(1), "installed manual");
}

TEST_F(UserManualTest, WithoutAnyCopyTheLocalNameIsReportedMissing) {
  terminal.Type("x");
  ViewUserManual(tk);
  // The message gives the plain local name, not the installed path that was tried as well.
  EXPECT_NE(Text(24, 0, 79).find("File \"orbb.doc\" not found, press any key to continue."),
            std::string::npos);
  // The key was used up by the message, so the viewer did stop for it.
  EXPECT_EQ(terminal.Remaining(), 0u);
}

}  // namespace
}  // namespace discorb
