// The index browser on the test terminal: pages and arrows, the keys and clicks that move
// the highlight, re-sorting, going to a code, deleting, the hand-over to the CD editor, and
// when leaving writes the index file (checked byte for byte).
#include <cerrno>

#include "tests/catalogue/catalogue_fixture.h"
#include "toolkit/banner.h"

namespace discorb {
namespace {

using BrowseTest = CatalogueTest;

constexpr std::string_view HelpLine = "Ctrl+d-delete, Enter-display, Tab-swap windows, f2-go to.";

char Cell(Screen& screen, int row, int column) {
  return static_cast<char>(screen.At(row, column).character);
}

TEST_F(BrowseTest, FirstScreenOfTwentyCds) {
  StartWith(20);
  BrowseUntilWaiting();
  EXPECT_EQ(f.Row(0), std::string(ProgramBanner));
  EXPECT_EQ(Text(1, 28, 51), " Index contains 20 cds. ");
  EXPECT_EQ(Attribute(1, 28), Colours().HeadingColour.Attribute());
  EXPECT_EQ(Text(1, 73, 78), "C01   ");  // the highlighted CD's code
  EXPECT_EQ(Text(2, 15, 22), " ARTIST ");
  EXPECT_EQ(Text(2, 55, 64), " CD TITLE ");
  EXPECT_EQ(Attribute(2, 15), Colours().HeadingColour.Attribute());
  EXPECT_EQ(Cell(f.screen(), 2, 0), '\xDA');
  EXPECT_EQ(Cell(f.screen(), 2, 79), '\xBF');   // no arrows on a single page
  EXPECT_EQ(Cell(f.screen(), 23, 79), '\xD9');
  EXPECT_EQ(Left(3), "ARTIST 01");
  EXPECT_EQ(Right(3), "TITLE 20");
  EXPECT_EQ(Left(22), "ARTIST 20");
  EXPECT_EQ(HighlightedRow(), 3);
  EXPECT_EQ(Attribute(3, 41), Colours().HighlightColour.Attribute());
  // Only the texts are highlighted; the rest of the row stays normal.
  EXPECT_EQ(Attribute(3, 10), Colours().NormalColour.Attribute());
  EXPECT_EQ(Text(24, 11, 67), HelpLine);
  EXPECT_EQ(PageIndicator(), "1/1");
  EXPECT_EQ(Attribute(24, 70), Colours().MessageColour.Attribute());
}

TEST_F(BrowseTest, TwentyCdsEndOnRow22AndGoNoFurther) {
  StartWith(20);
  Press(Key::End);
  Press(Key::Down);
  Press(Key::PgDn);
  BrowseUntilWaiting();
  EXPECT_EQ(HighlightedRow(), 22);
  EXPECT_EQ(PageIndicator(), "1/1");
  EXPECT_EQ(Text(1, 73, 78), "C20   ");
}

TEST_F(BrowseTest, TwentyOneCdsMakeASecondPageOfOneRow) {
  StartWith(21);
  BrowseUntilWaiting();
  EXPECT_EQ(PageIndicator(), "1/2");
  EXPECT_EQ(Cell(f.screen(), 23, 79), DownArrow);
  EXPECT_EQ(Cell(f.screen(), 2, 79), '\xBF');

  CatalogueSession last;
  last.StartWith(21);
  last.Press(Key::End);
  last.BrowseUntilWaiting();
  EXPECT_EQ(last.PageIndicator(), "2/2");
  EXPECT_EQ(last.HighlightedRow(), 3);
  EXPECT_EQ(last.Left(3), "ARTIST 21");
  EXPECT_EQ(last.Left(4), "");
  EXPECT_EQ(Cell(last.f.screen(), 2, 79), UpArrow);
  EXPECT_EQ(Cell(last.f.screen(), 23, 79), '\xD9');
}

TEST_F(BrowseTest, UpAndDownCrossThePageBoundary) {
  StartWith(21);
  Press(Key::PgDn);
  Press(Key::Down);  // the only row of the last page: nothing below
  Press(Key::Up);    // to the last row of page 1
  BrowseUntilWaiting();
  EXPECT_EQ(PageIndicator(), "1/2");
  EXPECT_EQ(HighlightedRow(), 22);
  EXPECT_EQ(Left(22), "ARTIST 20");
}

TEST_F(BrowseTest, PgDnToAShortLastPageClampsTheRow) {
  StartWith(24);
  Press(Key::Down, 12);  // row 15
  Press(Key::PgDn);      // page 2 holds 4 CDs
  BrowseUntilWaiting();
  EXPECT_EQ(HighlightedRow(), 6);
  EXPECT_EQ(Left(6), "ARTIST 24");

  CatalogueSession back;  // PgUp keeps the row, Home goes to the top of page 1
  back.StartWith(24);
  back.Press(Key::End);
  back.Press(Key::PgUp);
  back.BrowseUntilWaiting();
  EXPECT_EQ(back.HighlightedRow(), 6);
  EXPECT_EQ(back.Left(6), "ARTIST 04");
}

TEST_F(BrowseTest, CountTitles) {
  struct Case {
    int cds;
    std::vector<int16_t> matches;  // empty: the whole index
    std::string title;
  };
  const Case cases[] = {
      {1, {}, " Index contains 1 cd. "},
      {3, {2}, " 1 cd contains a match. "},
      {5, {1, 3, 5}, " 3 cds contain a match. "},
  };
  for (const Case& c : cases) {
    CatalogueSession t;
    t.StartWith(c.cds);
    if (!c.matches.empty()) t.SetMatches(c.matches);
    t.BrowseUntilWaiting();
    const int column = static_cast<int>(80 - c.title.size()) / 2;
    EXPECT_EQ(t.Text(1, column, column + static_cast<int>(c.title.size()) - 1), c.title);
  }
}

TEST_F(BrowseTest, AMatchListShowsOnlyTheMatches) {
  StartWith(6);
  SetMatches({2, 5});
  Press(Key::Down);
  BrowseUntilWaiting();
  EXPECT_EQ(Left(3), "ARTIST 02");
  EXPECT_EQ(Left(4), "ARTIST 05");
  EXPECT_EQ(Left(5), "");
  EXPECT_EQ(HighlightedRow(), 4);
  EXPECT_EQ(Text(1, 73, 78), "C05   ");
}

TEST_F(BrowseTest, LeavingUnchangedWritesNothing) {
  StartWith(3);
  Press(Key::Down);
  Press(Key::Esc);
  Browse();
  EXPECT_TRUE(f.fs.Log().empty());
}

TEST_F(BrowseTest, AnEmptyIndexIsReported) {
  StartWith(0);
  Press(Key::Esc);  // the key the message waits for
  Browse();
  EXPECT_EQ(Message(), "Index is empty, press any key to continue.");
  EXPECT_EQ(f.terminal.BellCount(), 1);
}

// --- Deleting ---

TEST_F(BrowseTest, DeletingTheOnlyCdOfTheLastPage) {
  StartWith(21);
  Press(Key::End);
  CtrlD();
  f.terminal.Type("y");
  Press(Key::Esc);
  Browse();
  EXPECT_EQ(f.fs.Contents("deleted.dat"), Le32(OffsetOf(21, 21)));
  EXPECT_EQ(Text(1, 28, 51), " Index contains 20 cds. ");
  EXPECT_EQ(HighlightedRow(), 22);
  EXPECT_EQ(Left(22), "ARTIST 20");
  EXPECT_EQ(Cell(f.screen(), 23, 79), '\xD9');
  EXPECT_EQ(Message(), "Updating index");
  std::vector<int> kept;
  for (int i = 1; i <= 20; ++i) kept.push_back(i);
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, OffsetsOf(kept, 21)));
}

TEST_F(BrowseTest, DeletingTheFirstCdOfPage3OnAFreshCatalogue) {
  // 75 CDs, the most an index holds, make four pages.
  StartWith(75);
  ASSERT_FALSE(f.fs.Exists("deleted.dat"));
  Press(Key::PgDn, 2);
  CtrlD();
  f.terminal.Type("y");
  BrowseUntilWaiting();
  // Exactly the CD's 4-byte offset, flushed.
  EXPECT_EQ(f.fs.Contents("deleted.dat"), Le32(OffsetOf(41, 75)));
  EXPECT_EQ(f.fs.Log().back(), "sync deleted.dat");
  EXPECT_EQ(PageIndicator(), "3/4");
  EXPECT_EQ(Left(3), "ARTIST 42");
  EXPECT_EQ(HighlightedRow(), 22);
  EXPECT_EQ(Left(22), "ARTIST 61");
  EXPECT_EQ(store().Index.IndexCount, 74);
  EXPECT_EQ(Text(1, 28, 51), " Index contains 74 cds. ");
}

TEST_F(BrowseTest, DeletingAppendsToTheDeletedFileAndAnswerNoKeepsTheCd) {
  StartWith(3);
  f.fs.AddFile("deleted.dat", "ABCD");
  CtrlD();
  f.terminal.Type("n");
  Press(Key::Down);
  CtrlD();
  f.terminal.Type("y");
  Press(Key::Esc);
  Browse();
  EXPECT_EQ(f.fs.Contents("deleted.dat"), "ABCD" + Le32(OffsetOf(2, 3)));
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, OffsetsOf({1, 3}, 3)));
}

TEST_F(BrowseTest, DeletingTheLastCdLeavesTheBrowser) {
  StartWith(1);
  CtrlD();
  f.terminal.Type("y");
  Press(Key::Esc);  // for "Index is empty"
  Browse();
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, {}));
  EXPECT_EQ(f.fs.Contents("deleted.dat"), Le32(0));
}

TEST_F(BrowseTest, DeletingFromAMatchListUntilItIsEmpty) {
  StartWith(4);
  SetMatches({2, 4});
  CtrlD();
  f.terminal.Type("y");
  CtrlD();
  f.terminal.Type("y");
  Browse();  // the list is empty: the browser leaves by itself
  EXPECT_EQ(f.fs.Contents("deleted.dat"), Le32(OffsetOf(2, 4)) + Le32(OffsetOf(4, 4)));
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, OffsetsOf({1, 3}, 4)));
}

TEST_F(BrowseTest, ReadOnlyRefusesDeletionAndWritesNothing) {
  StartWith(3, {"-l"});
  CtrlD();
  Press(Key::Esc);  // the key the refusal waits for
  Press(Key::Tab);  // a new order is not stored either
  Press(Key::Esc);
  Browse();
  EXPECT_EQ(f.terminal.BellCount(), 1);
  EXPECT_EQ(Text(24, 11, 67), HelpLine);
  EXPECT_EQ(store().Index.IndexCount, 3);
  EXPECT_TRUE(f.fs.Log().empty());

  CatalogueSession refused;
  refused.StartWith(3, {"-l"});
  refused.CtrlD();
  refused.BrowseUntilWaiting();
  EXPECT_EQ(refused.Message(), "Access denied. Press any key to continue.");
}

// When "deleted.dat" cannot take the offset, the CD must stay: dropping it would lose the
// only way back to it.
TEST_F(BrowseTest, ADeletedFileThatCannotBeWrittenKeepsTheCd) {
  struct Case {
    const char* what;
    bool file_exists;
    std::string op;  // the failing operation; empty: the disk is full
  };
  const Case cases[] = {
      {"create refused", false, "create"},
      {"open refused", true, "open"},
      {"disk full", true, ""},
      {"flush failed", true, "sync"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepare = [&c](CatalogueSession& t) {
      t.StartWith(2);
      if (c.file_exists) t.f.fs.AddFile("deleted.dat", "ABCD");
      if (c.op.empty()) {
        t.f.fs.FailWritesAfter(2);
      } else {
        t.f.fs.FailNext(c.op, c.op == "sync" ? EIO : EACCES, "deleted.dat");
      }
      t.CtrlD();
      t.f.terminal.Type("y");
    };
    CatalogueSession told;
    prepare(told);
    told.BrowseUntilWaiting();
    EXPECT_EQ(told.Message(), "File error, press any key to continue.");
    EXPECT_EQ(told.f.terminal.BellCount(), 1);

    CatalogueSession t;
    prepare(t);
    t.Press(Key::Esc);  // the key the message waits for
    t.Press(Key::Esc);
    t.Browse();
    EXPECT_EQ(t.Text(24, 11, 67), HelpLine);
    EXPECT_EQ(t.store().Index.IndexCount, 2);
    EXPECT_EQ(t.Left(3), "ARTIST 01");
    EXPECT_EQ(t.f.fs.Contents("deleted.dat"), c.file_exists ? "ABCD" : "");
    EXPECT_EQ(t.f.fs.Exists("deleted.dat"), c.file_exists);
    EXPECT_FALSE(t.Touched("orb5ndx"));
    EXPECT_EQ(t.f.fs.OpenHandleCount(), 2);  // the data file and the catalogue lock only
  }
}

// --- Sorting ---

TEST_F(BrowseTest, TabInAMatchListReordersOnlyTheList) {
  StartWith(5);  // titles run backwards: CD 1 "TITLE 05" .. CD 5 "TITLE 01"
  SetMatches({1, 3, 5});
  Press(Key::Down);  // CD 3
  Press(Key::Tab);
  Press(Key::Esc);
  Browse();
  EXPECT_EQ(Text(2, 15, 24), " CD TITLE ");
  EXPECT_EQ(Text(2, 55, 62), " ARTIST ");
  EXPECT_EQ(Left(3), "TITLE 01");
  EXPECT_EQ(Right(3), "ARTIST 05");
  EXPECT_EQ(Left(5), "TITLE 05");
  EXPECT_EQ(HighlightedRow(), 4);
  EXPECT_EQ(Text(1, 73, 78), "C03   ");
  EXPECT_EQ(store().Index.Entry(1).Artist, "ARTIST 01");  // the index keeps its order
  EXPECT_TRUE(store().Index.SortedByArtist);
  EXPECT_FALSE(Touched("orb5ndx"));
}

TEST_F(BrowseTest, TabOnTheWholeIndexStoresTheNewOrderOnLeaving) {
  StartWith(5);
  Press(Key::Down);  // CD 2, fourth by title
  Press(Key::Tab);
  Press(Key::Esc);
  Browse();
  EXPECT_EQ(Left(3), "TITLE 01");
  EXPECT_EQ(HighlightedRow(), 6);
  EXPECT_EQ(Right(6), "ARTIST 02");
  EXPECT_FALSE(store().Index.SortedByArtist);
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"),
            IndexBytes(2, OffsetsOf({5, 4, 3, 2, 1}, 5), /*by_artist=*/false));
}

TEST_F(BrowseTest, TabTwiceWritesNothing) {
  StartWith(5);
  Press(Key::Tab, 2);
  Press(Key::Esc);
  Browse();
  EXPECT_TRUE(store().Index.SortedByArtist);
  EXPECT_FALSE(Touched("orb5ndx"));
}

// --- Going to a code ---

TEST_F(BrowseTest, F2FindsACodeTypedInLowerCase) {
  CatalogueSession asked;
  asked.StartWith(30);
  asked.Press(Key::F2);
  asked.BrowseUntilWaiting();
  EXPECT_EQ(asked.Message(), "Enter cd id code to locate.");

  StartWith(30);
  Press(Key::F2);
  Enter("c25");
  BrowseUntilWaiting();
  EXPECT_EQ(PageIndicator(), "2/2");
  EXPECT_EQ(HighlightedRow(), 7);
  EXPECT_EQ(Left(7), "ARTIST 25");
  EXPECT_EQ(Text(24, 11, 67), HelpLine);
  EXPECT_EQ(f.terminal.BellCount(), 0);
}

TEST_F(BrowseTest, F2WithAnUnknownOrEmptyCode) {
  StartWith(5);
  Press(Key::F2);
  Enter("zz9");
  BrowseUntilWaiting();
  EXPECT_EQ(Message(), "Id code not found, press any key to continue.");
  EXPECT_EQ(f.terminal.BellCount(), 1);

  CatalogueSession empty;
  empty.StartWith(5);
  empty.Press(Key::Down);
  empty.Press(Key::F2);
  empty.Enter();  // an empty field is not accepted: nothing happens
  empty.BrowseUntilWaiting();
  EXPECT_EQ(empty.f.terminal.BellCount(), 0);
  EXPECT_EQ(empty.HighlightedRow(), 4);
  EXPECT_EQ(empty.Text(24, 11, 67), HelpLine);
  EXPECT_EQ(empty.Text(1, 73, 78), "C02   ");
}

TEST_F(BrowseTest, F2InAMatchListFindsOnlyMatches) {
  StartWith(6);
  SetMatches({2, 4, 6});
  Press(Key::F2);
  Enter("C06");
  BrowseUntilWaiting();
  EXPECT_EQ(HighlightedRow(), 5);

  CatalogueSession other;
  other.StartWith(6);
  other.SetMatches({2, 4, 6});
  other.Press(Key::F2);
  other.Enter("C03");  // in the index, not among the matches
  other.BrowseUntilWaiting();
  EXPECT_EQ(other.Message(), "Id code not found, press any key to continue.");
}

// --- Opening CDs in the editor ---

TEST_F(BrowseTest, EnterOpensTheHighlightedCd) {
  StartWith(3);
  Press(Key::Down);
  Press(Key::Enter);
  Press(Key::Esc);  // leaves the editor, which changed nothing
  Press(Key::Esc);
  Browse();
  EXPECT_EQ(HighlightedRow(), 4);
  EXPECT_FALSE(Touched("orb5"));
}

TEST_F(BrowseTest, TheEditorStepsToTheNeighbouringCds) {
  struct Case {
    const char* what;
    int cds;
    std::vector<int16_t> matches;
    int down;  // rows moved before Enter
    std::vector<EditorStep> steps;
    std::vector<std::string> opened;
    int final_row;
  };
  const Case cases[] = {
      {"forward twice", 5, {}, 1, {{1}, {1}, {0}}, {"ARTIST 02", "ARTIST 03", "ARTIST 04"}, 6},
      {"back once", 5, {}, 2, {{-1}, {0}}, {"ARTIST 03", "ARTIST 02"}, 4},
      {"back past the first", 5, {}, 0, {{-1}}, {"ARTIST 01"}, 3},
      {"past the last match", 6, {2, 4, 6}, 1, {{1}, {1}}, {"ARTIST 04", "ARTIST 06"}, 5},
      // A dropped CD: the one after it moved into its place, the one before it did not.
      {"dropped, then next", 5, {}, 1, {{1, true}, {0}}, {"ARTIST 02", "ARTIST 03"}, 4},
      {"dropped, then previous", 5, {}, 2, {{-1, true}, {0}}, {"ARTIST 03", "ARTIST 02"}, 4},
      {"last dropped", 5, {}, 4, {{0, true}}, {"ARTIST 05"}, 6},
      {"dropped in a match list", 6, {2, 4, 6}, 0, {{1, true}, {0}},
       {"ARTIST 02", "ARTIST 04"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CatalogueSession t;
    t.StartWith(c.cds);
    if (!c.matches.empty()) t.SetMatches(c.matches);
    ScriptedEditor editor{c.steps, {}};
    t.Press(Key::Down, c.down);
    t.Press(Key::Enter);
    t.BrowseUntilWaiting(editor.AsEditor());
    std::vector<std::string> opened;
    for (const auto& call : editor.calls) opened.push_back(call.artist);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(t.HighlightedRow(), c.final_row);
    // Each step is handed the request the one before it left.
    for (size_t i = 1; i < editor.calls.size(); ++i)
      EXPECT_EQ(editor.calls[i].move_in, c.steps[i - 1].move);
  }
}

TEST_F(BrowseTest, TheLastRequestIsHandedToTheNextEnter) {
  StartWith(6);
  SetMatches({2, 4, 6});
  ScriptedEditor editor{{{1}, {1}, {0}}, {}};
  Press(Key::Down);
  Press(Key::Enter);  // CD 4, then CD 6, past which there is nothing
  Press(Key::Up, 2);
  Press(Key::Enter);
  BrowseUntilWaiting(editor.AsEditor());
  ASSERT_EQ(editor.calls.size(), 3u);
  EXPECT_EQ(editor.calls[2].artist, "ARTIST 02");
  EXPECT_EQ(editor.calls[2].move_in, 1);
}

TEST_F(BrowseTest, ADroppedCdIsWrittenOutOnLeaving) {
  StartWith(3);
  ScriptedEditor editor{{{0, true}}, {}};
  Press(Key::Enter);
  Press(Key::Esc);
  Browse(editor.AsEditor());
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, OffsetsOf({2, 3}, 3)));
  EXPECT_FALSE(f.fs.Exists("deleted.dat"));  // an emptied CD is not undeletable
}

TEST_F(BrowseTest, AChangedSortKeyIsSortedBeforeTheIndexIsWritten) {
  StartWith(3);
  const CdEditor renaming = [](CdEdit& ed, int k, int16_t) {
    ed.store.Index.SetEntry(k, "ZZ TOP", ed.store.Index.Entry(k).Title);
    ed.store.Index.IndexChanged = true;
    return EditorHandOver{0, false, true};
  };
  Press(Key::Enter);
  Press(Key::Esc);
  Browse(renaming);
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, OffsetsOf({2, 3, 1}, 3)));
  EXPECT_EQ(Message(), "Updating index");
}

TEST_F(BrowseTest, TheLastCdDroppedInTheEditorLeavesTheBrowser) {
  StartWith(1);
  ScriptedEditor editor{{{0, true}}, {}};
  Press(Key::Enter);
  Press(Key::Esc);  // for "Index is empty"
  Browse(editor.AsEditor());
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, {}));
}

// --- The mouse ---

TEST_F(BrowseTest, AClickOnAnotherCdOnlyMovesTheHighlight) {
  StartWith(25);
  ScriptedEditor editor;
  f.terminal.Click(5, 10);
  f.terminal.Click(22, 50);  // the right window counts too
  BrowseUntilWaiting(editor.AsEditor());
  EXPECT_EQ(HighlightedRow(), 22);
  EXPECT_TRUE(editor.calls.empty());
}

TEST_F(BrowseTest, ClicksOpenPageSortAndLeave) {
  StartWith(25);
  ScriptedEditor editor;
  f.terminal.Click(5, 10);
  f.terminal.Click(5, 10);   // the highlighted CD: open it
  f.terminal.Click(23, 30);  // bottom frame: next page
  f.terminal.Click(2, 30);   // top frame: previous page
  f.terminal.Click(0, 30);   // the banner: nothing
  f.terminal.Click(12, 30);  // another CD: the highlight moves there
  f.terminal.Click(24, 45);  // "Tab-swap windows"
  f.terminal.Click(24, 5);   // no word there: nothing
  f.terminal.Click(10, 10, 2);  // the right button leaves
  Browse(editor.AsEditor());
  ASSERT_EQ(editor.calls.size(), 1u);
  EXPECT_EQ(editor.calls[0].artist, "ARTIST 03");
  EXPECT_FALSE(store().Index.SortedByArtist);
  EXPECT_EQ(Right(HighlightedRow()), "ARTIST 10");
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat").substr(5, 2), Le16(-25));
}

TEST_F(BrowseTest, ClicksOnTheFramesTurnThePage) {
  StartWith(45);
  f.terminal.Click(23, 30);  // bottom frame: next page
  BrowseUntilWaiting();
  EXPECT_EQ(PageIndicator(), "2/3");
  EXPECT_EQ(Left(3), "ARTIST 21");
  f.terminal.Click(23, 30);
  f.terminal.Click(23, 70);
  f.terminal.Click(2, 10);  // top frame: back a page
  BrowseUntilWaiting();  // a new visit of the browser, from page 1
  EXPECT_EQ(PageIndicator(), "2/3");
  EXPECT_EQ(HighlightedRow(), 3);
}

TEST_F(BrowseTest, ClicksOnTheHelpLineWords) {
  struct Case {
    int column;
    std::string message;
  };
  const Case cases[] = {
      {11, "Are you sure you want to delete this cd? (y/n):"},
      {24, "Are you sure you want to delete this cd? (y/n):"},
      {59, "Enter cd id code to locate."},
      {67, "Enter cd id code to locate."},
  };
  for (const Case& c : cases) {
    CatalogueSession t;
    t.StartWith(3);
    t.f.terminal.Click(24, c.column);
    t.BrowseUntilWaiting();
    EXPECT_EQ(t.Message(), c.message) << c.column;
  }
  CatalogueSession open;
  ScriptedEditor editor;
  open.StartWith(3);
  open.f.terminal.Click(24, 30);  // "Enter-display"
  open.BrowseUntilWaiting(editor.AsEditor());
  EXPECT_EQ(editor.calls.size(), 1u);
}

TEST_F(BrowseTest, ArrowsMoveTheCursorWithinTheRow) {
  StartWith(2);
  Press(Key::Left);
  BrowseUntilWaiting();
  EXPECT_EQ(f.screen().cursor_column, 1);
  Press(Key::Right, 80);
  BrowseUntilWaiting();
  EXPECT_EQ(f.screen().cursor_column, 78);
  EXPECT_EQ(f.screen().cursor_row, 3);
}

}  // namespace
}  // namespace discorb
