// The CD editor on its own: what it shows, where the cursor starts and goes, tagging and the
// total time across CDs, stepping between matches, the mouse, and what leaving writes.
#include <cerrno>

#include "tests/cdedit/editor_fixture.h"

namespace discorb {
namespace {

const CdBytes Other = CdWithTracks("OTHER", "SECOND", "ZZ1", {100, 200});

class EditCdTest : public EditorTest {
 protected:
  bool Highlighted(int row) { return Attribute(row, 8) == Colours().HighlightColour.Attribute(); }
};

TEST_F(EditCdTest, ScreenShowsCountHeadingTotalAndHelp) {
  CdBytes cd = CdWithTracks("THE BAND", "FIRST LIGHT", "AB12", {225, 0});
  cd.comment[0] = "GREAT RECORD";
  Open({cd, Other});
  EditUntilWaiting(1);
  EXPECT_EQ(Text(1, 28, 50), " Cd contains 2 tracks. ");
  EXPECT_EQ(Attribute(1, 30), Colours().HeadingColour.Attribute());
  EXPECT_EQ(Text(1, 73, 78), "AB12  ");
  EXPECT_EQ(Text(3, 36, 43), "THE BAND");
  EXPECT_EQ(Text(4, 34, 44), "FIRST LIGHT");
  EXPECT_EQ(Text(6, 5, 22), "01 03:45 TRACK 1  ");
  EXPECT_EQ(Text(7, 5, 13), "02 _____ ");
  EXPECT_EQ(Text(8, 5, 74), std::string(70, ' '));  // no empty slots in the editor
  EXPECT_TRUE(Highlighted(6));
  EXPECT_FALSE(Highlighted(7));
  // The total box at column 5 beside the comment box at column 13.
  EXPECT_EQ(Text(18, 5, 11), "\xDA\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(Text(19, 5, 11), "\xB3Total\xB3");
  EXPECT_EQ(Attribute(19, 6), Colours().HeadingColour.Attribute());
  EXPECT_EQ(Text(20, 6, 10), "  =  ");
  EXPECT_EQ(Text(21, 6, 10), "_____");
  EXPECT_EQ(Text(22, 5, 11), "\xC0\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(Text(17, 13, 13), "\xDA");
  EXPECT_EQ(Text(18, 14, 25), "GREAT RECORD");
  EXPECT_EQ(f.Row(24), "  F2-next F3-prev Space-tag Alt+Space-invert Del-clear Alt+e-edit "
                       "Enter-lyrics  ");
  EXPECT_EQ(Attribute(24, 2), Colours().MessageColour.Attribute());
}

// The text cursor shows on the current track while the editor runs; the browser and the
// menus that follow it have none, so it is hidden again when the editor is left.
TEST_F(EditCdTest, TheCursorIsShownWhileEditingAndHiddenAfterwards) {
  Open({CdWithTracks("A", "B", "", {60, 70}), Other});
  Press(Key::Down);
  EditUntilWaiting(1);
  EXPECT_TRUE(f.screen().CursorVisible());
  EXPECT_EQ(f.screen().cursor_row, 7);
  EXPECT_EQ(f.screen().cursor_column, 5);
  Press(Key::Esc);
  EXPECT_EQ(Edit(1), 0);
  EXPECT_FALSE(f.screen().CursorVisible());
  Press(Key::F2);  // leaving for the next CD hides it as well
  EXPECT_EQ(Edit(1), 1);
  EXPECT_FALSE(f.screen().CursorVisible());
}

TEST_F(EditCdTest, OneTrackIsCountedInTheSingular) {
  Open({CdWithTracks("A", "B", "", {60})});
  EditUntilWaiting(1);
  EXPECT_EQ(Text(1, 29, 49), " Cd contains 1 track.");
}

// 10 tracks fit one page; the 11th makes a second page, told by the arrows on the frame's
// right corners (where there is no arrow the corner stays).
struct ArrowCase {
  int tracks;
  int pages_down;
  char up, down;
};

class EditorArrowsTest : public EditCdTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(EditorArrowsTest, ShowWhereMorePagesAre) {
  const ArrowCase& c = GetParam();
  Open({CdWithTracks("A", "B", "", Lengths(c.tracks))});
  Press(Key::PgDn, c.pages_down);
  EditUntilWaiting(1);
  EXPECT_EQ(Cell(5, 75), c.up);
  EXPECT_EQ(Cell(16, 75), c.down);
  EXPECT_EQ(Attribute(5, 75), Colours().BoxColour.Attribute());
}

INSTANTIATE_TEST_SUITE_P(Pages, EditorArrowsTest,
                         ::testing::Values(ArrowCase{10, 0, '\xBF', '\xD9'},
                                           ArrowCase{11, 0, '\xBF', '\x19'},
                                           ArrowCase{11, 1, '\x18', '\xD9'},
                                           ArrowCase{25, 1, '\x18', '\x19'}),
                         [](const ::testing::TestParamInfo<ArrowCase>& p) {
                           return "Tracks" + std::to_string(p.param.tracks) + "Page" +
                                  std::to_string(p.param.pages_down + 1);
                         });

TEST_F(EditCdTest, CursorKeysPageThroughTheTracks) {
  Open({CdWithTracks("A", "B", "", Lengths(23))});
  Press(Key::Up);        // nothing above track 1
  Press(Key::Down, 14);  // past row 15 onto the next page, to track 15
  Press(Key::PgDn);      // the same row, lowered to the last track (23)
  EditUntilWaiting(1);
  EXPECT_EQ(Text(6, 5, 16), "21 01:00 TRA");
  EXPECT_TRUE(Highlighted(8));
  EXPECT_EQ(Text(9, 5, 74), std::string(70, ' '));
  Press(Key::Down, 14);
  Press(Key::PgDn);
  Press(Key::Up, 3);  // from track 23 up past track 21 to track 20
  EditUntilWaiting(1);
  EXPECT_EQ(Text(6, 5, 6), "11");
  EXPECT_TRUE(Highlighted(15));
  Press(Key::Down, 14);
  Press(Key::Home);
  EditUntilWaiting(1);
  EXPECT_EQ(Text(6, 5, 6), "01");
  EXPECT_TRUE(Highlighted(6));
  Press(Key::End);
  EditUntilWaiting(1);
  EXPECT_EQ(Text(6, 5, 6), "21");
  EXPECT_TRUE(Highlighted(8));
}

// The cursor starts on the first matching track, or on the last one when the user came back
// from the next CD ("Back"); without a track search on track 1 or the last track.
struct StartCase {
  const char* name;
  MatchKind kind;
  int16_t request;
  const char* first_on_page;
  int row;
};

class EditorStartTest : public EditCdTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(EditorStartTest, CursorStartsOnAMatchingTrack) {
  const StartCase& c = GetParam();
  CdBytes cd = CdWithTracks("A", "B", "", Lengths(12));
  cd.tracks[1].title = "RAIN";
  cd.tracks[10].title = "GRAIN";
  Open({cd});
  ed().MatchKind = c.kind;
  ed().SearchText = Text60::From("RAIN");
  EditUntilWaiting(1, c.request);
  EXPECT_EQ(Text(6, 5, 6), c.first_on_page);
  EXPECT_TRUE(Highlighted(c.row));
}

INSTANTIATE_TEST_SUITE_P(
    Searches, EditorStartTest,
    ::testing::Values(StartCase{"AllCdsForward", MatchKind::AllCds, 0, "01", 6},
                      StartCase{"AllCdsBack", MatchKind::AllCds, -1, "11", 7},
                      StartCase{"CdMatch", MatchKind::CdMatch, 1, "01", 6},
                      StartCase{"TrackTitleForward", MatchKind::TrackTitleMatch, 0, "01", 7},
                      StartCase{"TrackTitleBack", MatchKind::TrackTitleMatch, -1, "11", 6}),
    [](const ::testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

TEST_F(EditCdTest, WithoutASearchF2AndF3LeaveAtOnce) {
  Open({CdWithTracks("A", "B", "", Lengths(3)), Other});
  Press(Key::F2);
  EXPECT_EQ(Edit(1), 1);
  Press(Key::F3);
  EXPECT_EQ(Edit(1), -1);
  Press(Key::Esc);
  EXPECT_EQ(Edit(1, 1), 0);
  EXPECT_FALSE(hand_over.CdWasDeleted);
}

TEST_F(EditCdTest, F2AndF3StepFromMatchToMatchThenLeave) {
  CdBytes cd = CdWithTracks("A", "B", "", {100, 200, 300, 200, 100});
  Open({cd});
  ed().MatchKind = MatchKind::TrackLengthMatch;
  ed().TimeOperator = '=';
  ed().TimeLow = 200;
  EditUntilWaiting(1);
  EXPECT_TRUE(Highlighted(7));
  Press(Key::F2);  // from track 2 to track 4
  EditUntilWaiting(1);
  EXPECT_TRUE(Highlighted(9));
  EXPECT_FALSE(Highlighted(7));
  Press(Key::F2, 2);
  EXPECT_EQ(Edit(1), 1);
  Press(Key::F3);  // from the last match (4) to 2
  Press(Key::F3);
  EXPECT_EQ(Edit(1, -1), -1);
}

// F2 and F3 compare as the search did: accents and case do not count.
TEST_F(EditCdTest, F2StepsToTracksWhateverTheirAccents) {
  CdBytes cd = CdWithTracks("A", "B", "", {100, 200, 300, 400});
  cd.tracks[1].title = "CAF\x90";  // CAFÉ
  cd.tracks[3].title = "CAF\x82 NOIR";  // CAFé NOIR
  Open({cd});
  ed().MatchKind = MatchKind::TrackTitleMatch;
  ed().SearchText = Text60::From("CAFE");
  EditUntilWaiting(1);
  EXPECT_TRUE(Highlighted(7));
  Press(Key::F2);
  EditUntilWaiting(1);
  EXPECT_TRUE(Highlighted(9));
  Press(Key::F2);
  Press(Key::F3);  // from track 4 back to track 2
  EditUntilWaiting(1);
  EXPECT_TRUE(Highlighted(7));
  EXPECT_FALSE(Highlighted(9));
}

TEST_F(EditCdTest, ArtistSearchMatchesTrackArtistsOfACompilation) {
  CdBytes mix = CdWithTracks("#MIX", "HITS", "", {60, 60, 60});
  mix.tracks[2].artist = "GRAINS";
  Open({mix});
  ed().MatchKind = MatchKind::ArtistMatch;
  ed().SearchText = Text60::From("RAIN");
  EditUntilWaiting(1);
  EXPECT_TRUE(Highlighted(8));
  EXPECT_EQ(Text(3, 37, 42), "GRAINS");  // the current track's artist
  EXPECT_EQ(Text(2, 32, 46), "VARIOUS ARTISTS");
}

TEST_F(EditCdTest, TaggedTimesAddUp) {
  Open({CdWithTracks("A", "B", "", {180, 270, 60}), Other});
  Press(Key::Space);
  Press(Key::Down);
  Press(Key::Space);
  EditUntilWaiting(1);
  EXPECT_EQ(Text(21, 6, 10), "07:30");
  EXPECT_EQ(Cell(6, 74), '+');
  EXPECT_EQ(Cell(7, 74), '+');
  EXPECT_EQ(Attribute(6, 74) & 0x0F, Colours().HighlightColour.Foreground);
  EXPECT_EQ(Attribute(6, 74) >> 4, Colours().BoxColour.Background);
}

TEST_F(EditCdTest, TotalOutlivesTheTagsUntilDel) {
  Open({CdWithTracks("A", "B", "", {180, 270, 60}), Other});
  Press(Key::Space);
  Press(Key::Down);
  Press(Key::Space);
  Press(Key::Up);
  Press(Key::Space);
  Press(Key::Esc);
  DeclinePaste();
  EXPECT_EQ(Edit(1), 0);
  EXPECT_EQ(ed().TaggedTime, 270);
  EXPECT_TRUE(f.fs.Contents("orb5.dat") == original_data);  // tagging changes nothing
  EditUntilWaiting(2);
  EXPECT_EQ(Text(21, 6, 10), "04:30");
  EXPECT_EQ(Cell(6, 74), ' ');
  EXPECT_EQ(Cell(7, 74), ' ');
  Press(Key::Del);
  EditUntilWaiting(2);
  EXPECT_EQ(Text(21, 6, 10), "_____");
  EXPECT_EQ(ed().TaggedTime, 0);
}

TEST_F(EditCdTest, LeavingWithTagsPastesTheTaggedTracksOnce) {
  Open({CdWithTracks("THE BAND", "FIRST", "", {10, 20, 30, 40, 50})});
  Press(Key::Down, 4);
  Press(Key::Space);
  Press(Key::Up, 3);
  Press(Key::Space);
  Press(Key::F2);  // leaving by F2 pastes too
  EditUntilWaiting(1);
  EXPECT_EQ(Message().substr(0, 21), "Enter Text File name:");
  Press(Key::Down, 4);
  Press(Key::Space);
  Press(Key::Up, 3);
  Press(Key::Space);
  Press(Key::F2);
  Enter();  // "TRACKS.TXT", as offered
  EXPECT_EQ(Edit(1), 1);
  EXPECT_EQ(f.fs.Contents("TRACKS.TXT"),
            "THE BAND\r\nFIRST\r\n02 00:20 TRACK 2\r\n05 00:50 TRACK 5\r\n\r\n");
  EXPECT_EQ(Appended(), "");
}

TEST_F(EditCdTest, AltSpaceInvertsEveryTag) {
  CdBytes cd = CdWithTracks("A", "B", "", {10, 20, 30, 40});
  cd.tracks[1].lyrics = true;
  Open({cd});
  Press(Key::Space);
  Press(Key::Down, 2);
  Press(Key::Space);
  Alt(Key::Space);
  EditUntilWaiting(1);
  EXPECT_EQ(Text(6, 74, 74) + Text(7, 74, 74) + Text(8, 74, 74) + Text(9, 74, 74), " * +");
  EXPECT_EQ(Text(21, 6, 10), "01:00");  // 20 + 40 seconds
}

TEST_F(EditCdTest, ATotalOutOfRangeShowsErrorBlinking) {
  Open({CdWithTracks("A", "B", "", {60})});
  ed().TaggedTime = 5950;
  Press(Key::Space);
  const int bells = f.terminal.BellCount();
  EditUntilWaiting(1);
  EXPECT_EQ(Text(21, 6, 10), "ERROR");
  TextColour blinking = Colours().HighlightColour;
  blinking.Blink = true;
  EXPECT_EQ(Attribute(21, 6), blinking.Attribute());
  EXPECT_GT(f.terminal.BellCount(), bells);
}

TEST_F(EditCdTest, LeavingWithNothingAcceptedWritesNothing) {
  Open({CdWithTracks("A", "B", "AB12", {60, 70}), Other});
  const uint32_t position = store().Index.Position(1);
  Command('n');
  Esc();  // the name edit backed out
  Command('l');
  Enter("75");  // an invalid time is not accepted
  Command('x');  // no command
  Press(Key::Esc);
  f.fs.ClearLog();
  EXPECT_EQ(Edit(1), 0);
  EXPECT_TRUE(f.fs.Log().empty());
  EXPECT_EQ(store().Index.Position(1), position);
  EXPECT_FALSE(store().Index.IndexChanged);
}

TEST_F(EditCdTest, AnAcceptedEditAppendsACopyAndMovesThePosition) {
  Open({CdWithTracks("A", "B", "AB12", {60, 70}), Other});
  AddLyrics({"AB1202.lyr"});
  Command('n');
  Enter("new name");
  Press(Key::Esc);
  EXPECT_EQ(Edit(1), 0);
  CdBytes expected = CdWithTracks("A", "B", "AB12", {60, 70});
  expected.tracks[0].title = "NEW NAME";
  expected.tracks[1].lyrics = true;  // the flags follow the files when the CD is written
  EXPECT_EQ(Appended(), RecordBytes(expected));
  EXPECT_EQ(store().Index.Position(1), original_data.size());
  EXPECT_TRUE(store().Index.IndexChanged);
  EXPECT_EQ(Message(), "Writing changes to disk.");
}

// The changed CD cannot be stored: it stays as it is stored, its index entry shows what is
// stored (not the title typed), and the lyric files a code change renamed at once go back to
// the code it keeps, newest change first, a file of another CD left alone.
TEST_F(EditCdTest, AFailedAppendLeavesTheCdAndItsLyricFilesAsStored) {
  Open({CdWithTracks("A", "B", "AB12", {60, 70, 80}), Other});
  AddLyrics({"AB1201.lyr", "AB1203.lyr", "XY9902.lyr"});
  const uint32_t position = store().Index.Position(1);
  Command('t');
  Enter("new title");
  Command('i');
  Enter("CD34");
  Command('i');
  Enter("XY99");  // XY9902.lyr, another CD's, is not taken
  Press(Key::Esc);
  f.fs.FailNext("write", ENOSPC, "orb5.dat");
  EditUntilWaiting(1);
  EXPECT_EQ(Text(24, 0, 79), std::string(21, ' ') + "File error, press any key to continue." +
                                 std::string(21, ' '));
  EXPECT_EQ(f.fs.Contents("orb5.dat"), original_data);
  EXPECT_EQ(store().Index.Position(1), position);
  EXPECT_EQ(Entry(1).Title, "B");
  EXPECT_EQ(store().Index.Code(1), (CdCode{'A', 'B', '1', '2', ' ', ' '}));
  EXPECT_EQ(LyricFiles(), (std::vector<std::string>{"AB1201.lyr=AB1201.lyr", "AB1203.lyr=AB1203.lyr",
                                                    "XY9902.lyr=XY9902.lyr"}));
}

TEST_F(EditCdTest, DeletingEveryTrackDropsTheCd) {
  Open({CdWithTracks("A", "B", "", {60}), Other});
  Command('n');
  Press(Key::Del, 7);  // "TRACK 1" cleared
  Enter();
  f.terminal.Type("y");
  // No track left: Space, Enter, and the track commands do nothing.
  Press(Key::Space);
  Press(Key::Enter);
  Command('l');
  Press(Key::Esc);
  const uint32_t stored_at = store().Index.Position(1);
  EXPECT_EQ(Edit(1), 0);
  EXPECT_TRUE(hand_over.CdWasDeleted);
  EXPECT_TRUE(store().Index.IndexChanged);
  EXPECT_EQ(ed().TaggedTime, 0);
  // Nothing is appended; the record as it was stored goes to "deleted.dat" for Undelete.
  EXPECT_EQ(f.fs.Contents("orb5.dat"), original_data);
  EXPECT_EQ(f.fs.Contents("deleted.dat"), DeletedBytes({stored_at}));
  EXPECT_EQ(Message(), "Deleting empty cd.");
}

TEST_F(EditCdTest, AnEmptiedCdThatCannotBeRecordedAsDeletedStaysAsItWasStored) {
  Open({CdWithTracks("A", "B", "AB12", {60}), Other});
  const uint32_t stored_at = store().Index.Position(1);
  Command('t');
  Enter("retitled");
  Command('i');
  Enter("XY9");
  Command('n');
  Press(Key::Del, 7);
  Enter();
  f.terminal.Type("y");
  Press(Key::Esc);
  f.fs.FailNext("write", ENOSPC, "deleted.dat");
  f.terminal.Type("x");  // the key after the report
  EXPECT_EQ(Edit(1), 0);
  EXPECT_EQ(Message(), "File error, press any key to continue.");
  EXPECT_FALSE(hand_over.CdWasDeleted);
  EXPECT_EQ(f.fs.Contents("orb5.dat"), original_data);
  EXPECT_EQ(f.fs.Contents("deleted.dat"), "");
  EXPECT_EQ(store().Index.Position(1), stored_at);
  EXPECT_EQ(Entry(1).Title, "B");
  EXPECT_EQ(store().Index.Code(1), (CdCode{'A', 'B', '1', '2', ' ', ' '}));
}

TEST_F(EditCdTest, WithNoTrackLeftTracksCanStillBeAdded) {
  Open({CdWithTracks("A", "B", "", {60}), Other});
  Command('n');
  Press(Key::Del, 7);
  Enter();
  f.terminal.Type("y");
  Command('\r');  // Enter: add tracks
  Enter("130");
  Enter("again");
  Esc();  // no time for track 2
  Esc();  // and no name: the adding ends
  EditUntilWaiting(1);
  EXPECT_EQ(Text(1, 29, 49), " Cd contains 1 track.");
  EXPECT_EQ(Text(6, 5, 19), "01 01:30 AGAIN ");
  EXPECT_TRUE(Highlighted(6));
}

TEST_F(EditCdTest, ReadOnlyRefusesEditingButNotTagging) {
  WriteCatalogue({CdWithTracks("A", "B", "", {60, 90})});
  Start({"-l"});
  Alt(Key::E);
  f.terminal.Type("x");  // the key that ends the refusal
  Press(Key::Space);
  EditUntilWaiting(1);
  EXPECT_EQ(Text(24, 2, 9), "F2-next ");
  EXPECT_EQ(Text(21, 6, 10), "01:00");
  Alt(Key::E);
  EditUntilWaiting(1);
  EXPECT_EQ(Message(), "Access denied. Press any key to continue.");
}

TEST_F(EditCdTest, EnterShowsTheLyricsThenTheCdAgain) {
  Open({CdWithTracks("A", "B", "AB12", {60, 90})});
  f.fs.AddDirectory("lyrics");
  f.fs.AddFile("lyrics/AB1202.lyr", "LA LA LA\r\n");
  Press(Key::Down);
  Press(Key::Enter);
  EditUntilWaiting(1);
  EXPECT_EQ(Text(1, 1, 8), "LA LA LA");
  Press(Key::Down);
  Press(Key::Enter);
  Press(Key::Esc);  // leaves the viewer
  EditUntilWaiting(1);
  EXPECT_EQ(Text(1, 28, 50), " Cd contains 2 tracks. ");
  EXPECT_TRUE(Highlighted(7));
  EXPECT_EQ(Text(24, 2, 8), "F2-next");
}

TEST_F(EditCdTest, ClickingATrackSelectsItAndAgainOpensItsLyrics) {
  Open({CdWithTracks("A", "B", "AB12", {60, 90, 100})});
  f.terminal.Click(8, 40);
  EditUntilWaiting(1);
  EXPECT_TRUE(Highlighted(8));
  EXPECT_FALSE(Highlighted(6));
  f.terminal.Click(8, 40);
  f.terminal.Click(8, 40);
  EditUntilWaiting(1);
  EXPECT_NE(f.Row(24).find("File \"lyrics/AB1203.lyr\" not found"), std::string::npos);
}

TEST_F(EditCdTest, ClicksOnTheTrackFrameTurnThePage) {
  Open({CdWithTracks("A", "B", "", Lengths(25))});
  f.terminal.Click(16, 40);  // bottom line of the frame: next page
  f.terminal.Click(16, 10);
  EditUntilWaiting(1);
  EXPECT_EQ(Text(6, 5, 6), "21");
  f.terminal.Click(16, 40);
  f.terminal.Click(5, 40);  // top line: previous page
  EditUntilWaiting(1);
  EXPECT_EQ(Text(6, 5, 6), "01");
  EXPECT_TRUE(Highlighted(6));
}

TEST_F(EditCdTest, HelpLineWordsActAsTheirKeys) {
  Open({CdWithTracks("A", "B", "", {10, 20, 30}), Other});
  f.terminal.Click(24, 20);  // Space-tag
  f.terminal.Click(24, 30);  // Alt+Space-invert
  EditUntilWaiting(1);
  EXPECT_EQ(Text(6, 74, 74) + Text(7, 74, 74) + Text(8, 74, 74), " ++");
  f.terminal.Click(24, 50);  // Del-clear
  EditUntilWaiting(1);
  EXPECT_EQ(Text(21, 6, 10), "_____");
  f.terminal.Click(24, 12);  // F3-prev
  EXPECT_EQ(Edit(1), -1);
  f.terminal.Click(24, 3, 2);  // a right click anywhere is Esc
  EXPECT_EQ(Edit(1, 1), 0);
}

}  // namespace
}  // namespace discorb
