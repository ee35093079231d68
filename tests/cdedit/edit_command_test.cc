// The editing commands of Alt+E: each one on the CD in memory, in the index and in the data
// file once the editor is left; moves and deletions with the lyric files on the disk, which
// must end up with their tracks and never be lost.
#include "tests/cdedit/editor_fixture.h"

namespace discorb {
namespace {

// Its code ZZ1 is the one the code tests type as "zz1" to get a refusal. Tests that need no second
// CD leave it out of the catalogue.
const CdBytes Other = CdWithTracks("OTHER", "SECOND", "ZZ1", {100, 200});

class EditCommandTest : public EditorTest {
 protected:
  // The titles of the tracks as the record appended when the editor was left holds them.
  CdBytes Written(const CdBytes& cd, const std::vector<int>& order) {
    // `order` holds the old 1-based track numbers in their new sequence, so {1, 5, 2} puts old
    // track 5 second. Everything but the tracks is copied from `cd`, and each track keeps the
    // lyrics flag it has there, so a caller must set the flags the editor would have stored.
    CdBytes out = cd;
    out.tracks.clear();
    for (int t : order) out.tracks.push_back(cd.tracks[static_cast<size_t>(t - 1)]);
    return out;
  }
  // The count must match the name's length: 7 for "TRACK 4", 8 for "TRACK 11". Entering the
  // emptied name is what brings up the deletion question.
  void ClearName(int characters) { Press(Key::Del, characters); }
};

// Eight tracks with lyric files for tracks 2..6; each file holds its original name.
class TrackMoveTest : public EditCommandTest {
 protected:
  void SetUp() override {
    Open({cd, Other});
    AddLyrics({"XX02.lyr", "XX03.lyr", "XX04.lyr", "XX05.lyr", "XX06.lyr"});
  }
  // Track n lasts n seconds, so a length on the screen tells which original track stands in a row,
  // whatever its number is now.
  const CdBytes cd = CdWithTracks("A", "B", "XX", {1, 2, 3, 4, 5, 6, 7, 8});
};

// The run stops with the move still open. By then just the moving track's file has been renamed,
// to tmp.lyr; the files between keep their names until Enter.
TEST_F(TrackMoveTest, MovingTrack5To2ShiftsTheTracksBetween) {
  Press(Key::Down, 4);
  Command('r');
  Press(Key::Up, 3);
  EditUntilWaiting(1);
  EXPECT_EQ(Message(), "Moving track 05 to 02. Press Enter to reorder tracks.");
  EXPECT_EQ(LyricFiles(), (std::vector<std::string>{"XX02.lyr=XX02.lyr", "XX03.lyr=XX03.lyr",
                                                    "XX04.lyr=XX04.lyr", "XX06.lyr=XX06.lyr",
                                                    "tmp.lyr=XX05.lyr"}));
}

TEST_F(TrackMoveTest, CompletedMoveTo2) {
  Press(Key::Down, 4);
  Command('r');
  Press(Key::Up, 3);
  Press(Key::Enter);
  Press(Key::Esc);
  EXPECT_EQ(Edit(1), 0);
  // The left side is the name on the disk, the right side the content, which is the file's
  // original name. XX02.lyr=XX05.lyr therefore means that old track 5's lyrics now belong to track
  // 2. Track 6 lies outside the move and keeps its file.
  EXPECT_EQ(LyricFiles(), (std::vector<std::string>{"XX02.lyr=XX05.lyr", "XX03.lyr=XX02.lyr",
                                                    "XX04.lyr=XX03.lyr", "XX05.lyr=XX04.lyr",
                                                    "XX06.lyr=XX06.lyr"}));
  CdBytes expected = Written(cd, {1, 5, 2, 3, 4, 6, 7, 8});
  // The CD was built without lyrics flags, but tracks 2 to 6 have files both before and after the
  // move, so the written record carries the flag for these five.
  for (int t = 2; t <= 6; ++t) expected.tracks[static_cast<size_t>(t - 1)].lyrics = true;
  EXPECT_EQ(Appended(), RecordBytes(expected));
}

TEST_F(TrackMoveTest, CompletedMoveOf2To6) {
  Press(Key::Down);
  Command('r');
  Press(Key::Down, 4);
  Press(Key::Enter);
  EditUntilWaiting(1);
  // Track n of the first page stands in row n + 5. The 00:02 in row 11 shows that old track 2
  // arrived at 6, and the 00:03 in row 7 that old track 3 moved up to 2.
  EXPECT_EQ(Text(11, 5, 21), "06 00:02 TRACK 2 ");
  EXPECT_EQ(Text(7, 5, 21), "02 00:03 TRACK 3 ");
  EXPECT_EQ(Message().substr(0, 7), "F2-next");
  EXPECT_EQ(LyricFiles(), (std::vector<std::string>{"XX02.lyr=XX03.lyr", "XX03.lyr=XX04.lyr",
                                                    "XX04.lyr=XX05.lyr", "XX05.lyr=XX06.lyr",
                                                    "XX06.lyr=XX02.lyr"}));
}

TEST_F(TrackMoveTest, CancelledMoveLeavesTracksAndFilesAsTheyWere) {
  const std::vector<std::string> before = LyricFiles();
  Press(Key::Down, 3);
  Command('r');
  Press(Key::Down, 2);
  Press(Key::Esc);  // cancels the move
  EditUntilWaiting(1);
  EXPECT_EQ(LyricFiles(), before);
  EXPECT_EQ(Message().substr(0, 7), "F2-next");
  // Leaving during a move cancels it too, and a cancelled move writes nothing.
  Press(Key::Down, 3);
  // Each run of the editor starts again on track 1, so the three Downs pick track 4 as before.
  // This time F2 arrives with the move open: Edit returns 1, where leaving with Esc returns 0 in
  // the other tests.
  Command('r');
  Press(Key::Down, 2);
  Press(Key::F2);
  EXPECT_EQ(Edit(1), 1);
  EXPECT_EQ(LyricFiles(), before);
  EXPECT_EQ(Appended(), "");
}

TEST_F(TrackMoveTest, RAgainDuringAMoveIsIgnored) {
  Press(Key::Down);  // track 2
  Command('r');
  Press(Key::Down);
  Command('r');  // ignored: track 2 keeps the waiting name
  Press(Key::Down);
  Press(Key::Enter);  // to 4
  Press(Key::Esc);
  Edit(1);
  // Track 2 went to 4, so old 3 and 4 each moved down one number. Had the second r started a move
  // of its own, track 2's lyrics would not be at 4.
  EXPECT_EQ(LyricFiles(), (std::vector<std::string>{"XX02.lyr=XX03.lyr", "XX03.lyr=XX04.lyr",
                                                    "XX04.lyr=XX02.lyr", "XX05.lyr=XX05.lyr",
                                                    "XX06.lyr=XX06.lyr"}));
}

TEST_F(TrackMoveTest, TagsFollowTheMovedTracks) {
  Press(Key::Space);  // track 1 (1 second) tagged
  Command('r');
  Press(Key::Down, 2);
  Press(Key::Enter);  // track 1 to 3
  EditUntilWaiting(1);
  // Column 74 of rows 6 to 8 shows the tag marks of tracks 1 to 3: the plus has gone from row 6 to
  // row 8 along with its track.
  EXPECT_EQ(Text(6, 74, 74) + Text(7, 74, 74) + Text(8, 74, 74), "  +");
}

TEST_F(EditCommandTest, DeletingTrack4Of6KeepsItsLyricsAsTheOldFile) {
  const CdBytes cd = CdWithTracks("A", "B", "XX", {1, 2, 3, 4, 5, 6});
  Open({cd});
  AddLyrics({"XX04.lyr", "XX05.lyr", "XX06.lyr", "XX04.old"});
  Press(Key::Down, 4);
  Press(Key::Space);  // track 5 tagged: the tag goes with it to number 4
  Press(Key::Up);
  Command('n');
  ClearName(7);
  Enter();
  EditUntilWaiting(1);
  EXPECT_EQ(Message(), "Are you sure you want to delete this track? (y/n):");
  // The first run ended at the question, and the next one starts afresh on track 1, so the keys
  // are repeated. The tagged time outlives the run; without this reset track 5 would be counted
  // twice, giving 00:10 instead of 00:05.
  ed().TaggedTime = 0;
  Press(Key::Down, 4);
  Press(Key::Space);
  Press(Key::Up);
  Command('n');
  ClearName(7);
  Enter();
  f.terminal.Type("y");
  EditUntilWaiting(1);
  // The deleted track's lyrics replace the XX04.old that was there before, as its content shows.
  // The files of tracks 5 and 6 then each move down one number, following their tracks.
  EXPECT_EQ(LyricFiles(), (std::vector<std::string>{"XX04.lyr=XX05.lyr", "XX04.old=XX04.lyr",
                                                    "XX05.lyr=XX06.lyr"}));
  EXPECT_EQ(Text(1, 28, 50), " Cd contains 5 tracks. ");
  EXPECT_EQ(Text(9, 5, 16), "04 00:05 TRA");
  EXPECT_EQ(Text(9, 74, 74), "+");
  // The total of the tagged times is unchanged, because the deleted track was not the tagged one.
  EXPECT_EQ(Text(21, 6, 10), "00:05");
}

TEST_F(EditCommandTest, AnsweringNoKeepsTheTrack) {
  Open({CdWithTracks("A", "B", "", {60, 70})});
  Command('n');
  ClearName(7);
  Enter();
  f.terminal.Type("n");
  Press(Key::Esc);
  EXPECT_EQ(Edit(1), 0);
  // The whole row is compared, 16 characters of text and 54 blanks, so the cleared name must be
  // back and nothing of the input field may remain.
  EXPECT_EQ(Text(6, 5, 74), "01 01:00 TRACK 1" + std::string(54, ' '));
  EXPECT_EQ(Appended(), "");
}

// A page shows ten tracks, so track 11 is alone on the second page and deleting it leaves that
// page empty.
TEST_F(EditCommandTest, DeletingTheLastTrackOfThePageGoesBackAPage) {
  Open({CdWithTracks("A", "B", "", Lengths(11))});
  Press(Key::End);
  Command('n');
  ClearName(8);
  Enter();
  f.terminal.Type("y");
  EditUntilWaiting(1);
  EXPECT_EQ(Text(6, 5, 6), "01");
  EXPECT_EQ(Cell(16, 75), '\xD9');  // one page left, with the cursor on its row
  EXPECT_EQ(Attribute(6, 8), Colours().HighlightColour.Attribute());
}

TEST_F(EditCommandTest, NewCodeRenamesEveryLyricFile) {
  Open({CdWithTracks("A", "B", "AB12", {60, 70, 80}), Other});
  AddLyrics({"AB1201.lyr", "AB1203.lyr", "AB1203.old"});
  Command('i');
  Enter("cd34");
  Press(Key::Esc);
  Edit(1);
  // Typed letters are stored as capitals. Track 2 has no file and gets none, and the .old file
  // keeps its name under the former code.
  EXPECT_EQ(LyricFiles(), (std::vector<std::string>{"AB1203.old=AB1203.old", "CD3401.lyr=AB1201.lyr",
                                                    "CD3403.lyr=AB1203.lyr"}));
  EXPECT_EQ(std::string(store().Index.Code(1).data(), 6), "CD34  ");
  CdBytes expected = CdWithTracks("A", "B", "CD34", {60, 70, 80});
  expected.tracks[0].lyrics = expected.tracks[2].lyrics = true;
  EXPECT_EQ(Appended(), RecordBytes(expected));
}

TEST_F(EditCommandTest, AnotherCdsCodeIsRefusedTheOwnAccepted) {
  Open({CdWithTracks("A", "B", "AB12", {60}), Other});
  AddLyrics({"AB1201.lyr"});
  Command('i');
  Enter("zz1");
  // Keys are only queued until the editor runs, so this count is taken before the refusal rings
  // the bell.
  const int bells = f.terminal.BellCount();
  EditUntilWaiting(1);
  EXPECT_EQ(Message(), "This code is not unique, please try again.");
  EXPECT_GT(f.terminal.BellCount(), bells);
  Command('i');
  Enter("zz1");
  // The refusal leaves the input open, so this second entry answers the same question without
  // another Alt+E.
  Enter("ab12");  // the CD's own code: accepted, nothing renamed
  Press(Key::Esc);
  f.fs.ClearLog();
  Edit(1);
  EXPECT_EQ(LyricFiles(), (std::vector<std::string>{"AB1201.lyr=AB1201.lyr"}));
  EXPECT_EQ(Appended().substr(4, 6), "AB12  ");  // written: the command was accepted
}

TEST_F(EditCommandTest, EscAfterARefusedCodeKeepsTheOldCode) {
  Open({CdWithTracks("A", "B", "AB12", {60}), Other});
  Command('i');
  Enter("zz1");
  Esc();
  Press(Key::Esc);
  Edit(1);
  EXPECT_EQ(std::string(store().Index.Code(1).data(), 6), "AB12  ");
  EXPECT_EQ(Text(1, 73, 78), "AB12  ");
  // The refused code counts as no change, unlike the CD's own code entered again, which does get a
  // record written.
  EXPECT_EQ(Appended(), "");
}

TEST_F(EditCommandTest, HashMakesACompilation) {
  Open({CdWithTracks("ARTIST", "B", "", {60}), Other});
  Command('a');
  Enter("#mix");
  Press(Key::Esc);
  Edit(1);
  EXPECT_EQ(Entry(1).Artist, "VARIOUS ARTISTS");
  EXPECT_TRUE(hand_over.IndexNeedsSort);
  EXPECT_EQ(Text(2, 32, 46), "VARIOUS ARTISTS");
  // The record keeps the artist as typed, in capitals and with its leading #. VARIOUS ARTISTS is
  // what the index entry and the screen show instead.
  EXPECT_EQ(Appended(), RecordBytes(CdWithTracks("#MIX", "B", "", {60})));
}

TEST_F(EditCommandTest, ArtistAndTitleChangeTheIndexEntry) {
  Open({CdWithTracks("ARTIST", "TITLE", "", {60}), Other});
  Command('a');
  Enter("new artist");
  Command('t');
  Enter("new title");
  Press(Key::Esc);
  Edit(1);
  EXPECT_EQ(Entry(1).Artist, "NEW ARTIST");
  EXPECT_EQ(Entry(1).Title, "NEW TITLE");
  EXPECT_TRUE(hand_over.IndexNeedsSort);
  // Both changes were made in one visit, and they reach the data file as a single record.
  EXPECT_EQ(Appended(), RecordBytes(CdWithTracks("NEW ARTIST", "NEW TITLE", "", {60})));
}

TEST_F(EditCommandTest, EscOnATrackArtistKeepsWhatWasTyped) {
  CdBytes mix = CdWithTracks("#", "HITS", "", {60, 70});
  mix.tracks[1].artist = "OLD";
  Open({mix});
  Press(Key::Down);
  // On a compilation this command edits the artist of the current track, here track 2, so the CD's
  // own index entry stays as it was. The typed text replaces OLD rather than being added to it.
  Command('a');
  f.terminal.Type("new");
  Esc();
  EditUntilWaiting(1);
  EXPECT_EQ(store().Cd.Track(2).Artist.Text(), "NEW");
  EXPECT_EQ(Text(3, 38, 40), "NEW");
  EXPECT_EQ(Entry(1).Artist, "VARIOUS ARTISTS");
}

TEST_F(EditCommandTest, AddingToAFullCdSaysSoAndCountsAsAChange) {
  Open({CdWithTracks("A", "B", "", Lengths(99))});
  Command('\r');
  EditUntilWaiting(1);
  EXPECT_EQ(Message(), "Cd is full, no more tracks may be added. Press any key to continue.");
  Command('\r');
  f.terminal.Type("x");
  Press(Key::Esc);
  Edit(1);
  // The CD still has its 99 tracks, yet a record identical to the old one is appended.
  EXPECT_EQ(Appended(), RecordBytes(CdWithTracks("A", "B", "", Lengths(99))));
}

TEST_F(EditCommandTest, LengthIsOfferedAsDigitsAndAnInvalidOneIsDropped) {
  Open({CdWithTracks("A", "B", "", {225, 70})});
  Command('l');
  EditUntilWaiting(1);
  // 225 seconds are 3:45, offered without the colon as 0345. The last two digits are the seconds,
  // which is why 75 is invalid below and the old length comes back.
  EXPECT_EQ(Text(6, 8, 12), "0345_");
  Command('l');
  Enter("75");
  Press(Key::Esc);
  Edit(1);
  EXPECT_EQ(Text(6, 8, 12), "03:45");
  EXPECT_EQ(Appended(), "");
}

TEST_F(EditCommandTest, NewLengthOfATaggedTrackReplacesItsTime) {
  Open({CdWithTracks("A", "B", "", {225, 70})});
  Press(Key::Space);
  Command('l');
  Enter("100");
  Press(Key::Esc);
  DeclinePaste();
  EXPECT_EQ(Edit(1), 0);
  // The track counted 225 seconds when it was tagged. Entering 100 means 1:00, so the total must
  // become 60, neither staying at 225 nor growing to 285.
  EXPECT_EQ(ed().TaggedTime, 60);
  EXPECT_EQ(Appended(), RecordBytes(CdWithTracks("A", "B", "", {60, 70})));
}

TEST_F(EditCommandTest, CommentIsAcceptedWithEnterOnTheLastLine) {
  Open({CdWithTracks("A", "B", "", {60})});
  Command('c');
  f.terminal.Type("fine");
  // The first Enter leaves the line holding FINE, the next ones pass the empty lines, and the
  // fifth accepts the comment. The Esc that follows then leaves the editor.
  Press(Key::Enter, 5);
  Press(Key::Esc);
  Edit(1);
  CdBytes expected = CdWithTracks("A", "B", "", {60});
  expected.comment[0] = "FINE";
  EXPECT_EQ(Appended(), RecordBytes(expected));
}

TEST_F(EditCommandTest, LeftClickIsEnterExceptOnACommandWord) {
  Open({CdWithTracks("A", "B", "", {60, 70, 80})});
  Alt(Key::E);
  // This spot is away from the command words in row 24, so the click acts as Enter, which adds a
  // track: the CD has three, so the prompt asks for track 04.
  f.terminal.Click(10, 40);
  EditUntilWaiting(1);
  EXPECT_EQ(Message(), "Enter time for track 04");
  Alt(Key::E);
  f.terminal.Click(24, 30);  // n-name
  EditUntilWaiting(1);
  EXPECT_EQ(Text(6, 14, 22), "TRACK 1__");
  Alt(Key::E);
  // The position lies on the a-artist word, so this also shows that the right button ignores the
  // command words.
  f.terminal.Click(24, 3, 2);  // a right click is Esc
  EditUntilWaiting(1);
  EXPECT_EQ(Message().substr(0, 7), "F2-next");
}

TEST_F(EditCommandTest, OtherKeysOnlyAskForAField) {
  Open({CdWithTracks("A", "B", "", {60})});
  Alt(Key::E);
  EditUntilWaiting(1);
  EXPECT_EQ(Message(), "a-artist, t-title, i-id, n-name, l-length, c-comment, r-reorder, Enter-add.");
  // The letter z is not among the listed commands: no field is changed and no record is written.
  Command('z');
  Press(Key::Esc);
  Edit(1);
  EXPECT_EQ(Appended(), "");
}

}  // namespace
}  // namespace discorb
