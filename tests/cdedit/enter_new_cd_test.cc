// "Enter a New Cd" end to end: keys in, then the screen and the exact bytes of the data and
// index files; and every way of leaving or failing, which must leave the catalogue as it was.
#include <cerrno>

#include "tests/cdedit/entry_fixture.h"
#include "toolkit/banner.h"

namespace discorb {
namespace {

// Its artist sorts after "THE BAND", so a CD added in front of it shows that the index is kept in
// artist order while the data file keeps the order of entry. The code is padded with blanks to six
// characters.
const CdBytes Zed{"ZED", "LAST", "ZZ1   ", {{60, "END", "", false}}, {}, 0};

// The CD of the ordinary scenario, as typed and as it must be stored.
class OrdinaryCdTest : public CdEntryTest {
 protected:
  // The catalogue has to be on the disk before Start, which loads it into memory.
  void SetUp() override {
    WriteCatalogue({Zed});
    Start();
  }
  // Typed in small letters on purpose: the stored record and the screen must show capitals, and
  // the five-character code gets one blank to fill its six places.
  void TypeHeading() {
    Enter("the band");
    Enter("first light");
    Enter("ab-12");
  }
  // Times are digits read as MMSS, so "345" is 3:45 or 225 seconds, and an empty time is 0. Esc at
  // the third track's name ends track entry: the 12 seconds already typed stay behind, but the
  // track doesn't count.
  void TypeTracks() {
    Enter("345");
    Enter("opening");
    Enter();  // no time
    Enter("second song");
    Enter("12");  // kept in the free slot after the last track
    Esc();
  }
  void TypeComment() {
    Enter("great record");
    f.terminal.Type("from 1999");
    Esc();  // any key that ends the block keeps the lines
  }
  // What the keys above must become: 3 * 60 + 45 = 225 seconds for track 1, 0 for the track
  // without a time, five comment lines of which three stay empty, and last the 12 seconds left in
  // the slot after track 2.
  const CdBytes expected{"THE BAND",
                         "FIRST LIGHT",
                         "AB-12 ",
                         {{225, "OPENING", "", false}, {0, "SECOND SONG", "", false}},
                         {"GREAT RECORD", "FROM 1999", "", "", ""},
                         12};
};

// No keys are scripted, so the run stops at the first field and the screen can be examined as the
// user first sees it.
TEST_F(OrdinaryCdTest, FirstScreenAsksForTheArtist) {
  RunUntilWaiting(EnterNewCd);
  EXPECT_EQ(f.Row(0), std::string(ProgramBanner));
  EXPECT_EQ(Attribute(0, 0), Colours().BannerColour.Attribute());
  EXPECT_EQ(Text(24, 19, 59), "Enter Artist name, # for Various Artists.");
  EXPECT_EQ(Attribute(24, 19), Colours().MessageColour.Attribute());
  EXPECT_EQ(Text(3, 10, 69), std::string(60, '_'));
  // The empty track page with its frame, and the empty comment box at column 9.
  EXPECT_EQ(Text(5, 4, 75), "\xDA" + std::string(70, '\xC4') + "\xBF");
  EXPECT_EQ(Text(16, 4, 75), "\xC0" + std::string(70, '\xC4') + "\xD9");
  // The literal is split after \xB3 because a hex escape takes in all hex digits that follow it,
  // and would swallow the "01".
  EXPECT_EQ(Text(6, 4, 75), "\xB3" "01 _____ " + std::string(61, ' ') + "\xB3");
  EXPECT_EQ(Text(15, 5, 13), "10 _____ ");
  EXPECT_EQ(Attribute(6, 5), Colours().BoxColour.Attribute());
  EXPECT_EQ(Text(17, 9, 70), "\xDA" + std::string(60, '\xC4') + "\xBF");
  EXPECT_EQ(Text(20, 9, 70), "\xB3" + std::string(60, ' ') + "\xB3");
  EXPECT_EQ(Text(23, 9, 70), "\xC0" + std::string(60, '\xC4') + "\xD9");
  EXPECT_EQ(Text(1, 0, 79), std::string(80, ' '));
}

TEST_F(OrdinaryCdTest, HeadingCodeAndTracksShowAsTheyAreEntered) {
  TypeHeading();
  Enter("345");
  Enter("opening");
  RunUntilWaiting(EnterNewCd);
  EXPECT_EQ(Text(1, 73, 78), "AB-12 ");
  EXPECT_EQ(Attribute(1, 73), Colours().NormalColour.Attribute());
  // The artist is centred in its field of 60: 26 blanks, 8 letters, 26 blanks. The underscores of
  // the open field must be gone.
  EXPECT_EQ(Text(3, 10, 69), std::string(26, ' ') + "THE BAND" + std::string(26, ' '));
  EXPECT_EQ(Text(4, 34, 44), "FIRST LIGHT");
  EXPECT_EQ(Attribute(4, 34), Colours().NormalColour.Attribute());
  // Slot n of a page is on row 5 + n, so track 1 is on row 6; its 16 characters and 54 blanks fill
  // the 70 columns inside the frame.
  EXPECT_EQ(Text(6, 5, 74), "01 03:45 OPENING" + std::string(54, ' '));
  EXPECT_EQ(Text(7, 5, 13), "02 _____ ");  // the time field over the empty slot
  EXPECT_EQ(Text(8, 5, 13), "03 _____ ");
  EXPECT_EQ(Text(24, 0, 79), std::string(28, ' ') + "Enter time for track 02" +
                                 std::string(29, ' '));
}

TEST_F(OrdinaryCdTest, EachFieldHasItsPrompt) {
  const std::vector<std::string> typed = {"the band", "first light", "ab-12", "345"};
  const std::string prompts[] = {"Enter Title of cd", "Enter a unique code for this cd.",
                                 "Enter time for track 01", "Enter name of track 01"};
  for (size_t n = 1; n <= typed.size(); ++n) {
    // Each run begins again at the artist, so the first n fields are typed anew to reach prompt n.
    for (size_t i = 0; i < n; ++i) Enter(typed[i]);
    RunUntilWaiting(EnterNewCd);
    const std::string& prompt = prompts[n - 1];
    // Messages are centred on 80 columns, with an odd blank going to the right: "Enter Title of
    // cd" has 17 characters, and 63 / 2 gives column 31.
    const int column = static_cast<int>(80 - prompt.size()) / 2;
    EXPECT_EQ(Text(24, column, column + static_cast<int>(prompt.size()) - 1), prompt);
  }
  EXPECT_EQ(f.terminal.BellCount(), 0);
}

TEST_F(OrdinaryCdTest, StoresTheRecordAndRewritesTheSortedIndex) {
  const std::string old_data = f.fs.Contents("orb5.dat");
  TypeHeading();
  TypeTracks();
  TypeComment();
  EnterNewCd(ed());

  // The new record goes after the old bytes, which must not change, so its offset is the old
  // length of the file.
  EXPECT_EQ(f.fs.Contents("orb5.dat"), old_data + RecordBytes(expected));
  const auto offset = static_cast<uint32_t>(old_data.size());
  // Positions are listed in index order, not file order: THE BAND comes first with the later
  // offset, then ZED at 0.
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, {offset, 0}));
  ASSERT_EQ(store().Index.IndexCount, 2);
  EXPECT_EQ(store().Index.Entry(1).Artist, "THE BAND");
  EXPECT_EQ(store().Index.Entry(1).Title, "FIRST LIGHT");
  EXPECT_EQ(store().Index.Code(1), (CdCode{'A', 'B', '-', '1', '2', ' '}));
  EXPECT_EQ(store().Index.Position(1), offset);
  // Only named tracks count; the third one had a time but no name.
  EXPECT_EQ(store().TrackCount, 2);
  EXPECT_EQ(Text(24, 19, 60), "Please wait: Updating index and data file.");
  EXPECT_EQ(Text(18, 10, 21), "GREAT RECORD");
  EXPECT_EQ(Text(19, 10, 18), "FROM 1999");
  EXPECT_EQ(f.terminal.BellCount(), 0);
}

TEST_F(OrdinaryCdTest, TheCommentIsAskedForInItsBox) {
  TypeHeading();
  TypeTracks();
  RunUntilWaiting(EnterNewCd);
  EXPECT_EQ(Text(24, 22, 56), "Please enter a comment for this cd.");
  // The third track's time stays in the free slot, the slot's name field is blanked.
  EXPECT_EQ(Text(8, 5, 74), "03 00:12" + std::string(62, ' '));
}

TEST_F(OrdinaryCdTest, AFullDiskDuringTheAppendStoresNothing) {
  const std::string old_data = f.fs.Contents("orb5.dat");
  const std::string old_index = f.fs.Contents("orb5ndx.dat");
  // Ten bytes are accepted before writes fail, so part of the record may reach the file and has to
  // be taken off again for the comparison with old_data to hold.
  f.fs.FailWritesAfter(10);  // the record does not fit
  TypeHeading();
  TypeTracks();
  TypeComment();
  // The error message waits for a key. Without this one the script would run dry inside EnterNewCd
  // instead of letting it return.
  Enter();  // acknowledges the error
  EnterNewCd(ed());

  EXPECT_EQ(Text(24, 21, 58), "File error, press any key to continue.");
  EXPECT_EQ(f.terminal.BellCount(), 1);
  EXPECT_EQ(f.fs.Contents("orb5.dat"), old_data);
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), old_index);
  // The list of paths is compared as a whole, so a temporary file left behind would fail the test
  // as well.
  EXPECT_EQ(f.fs.Paths(), (std::vector<std::string>{"orb5.dat", "orb5ndx.dat"}));
  // The index in memory must agree with the disk: had the new CD stayed in it, THE BAND would be
  // entry 1.
  EXPECT_EQ(store().Index.IndexCount, 1);
  EXPECT_EQ(store().Index.Entry(1).Artist, "ZED");
}

// The record is stored, but the index that would point at it is not: the record goes again,
// so that no later rebuild of the index brings back a CD the user was told was not stored.
TEST_F(OrdinaryCdTest, AFailedIndexWriteLeavesTheFilesAsTheyWere) {
  const std::string old_data = f.fs.Contents("orb5.dat");
  const std::string old_index = f.fs.Contents("orb5ndx.dat");
  // The limit is exactly the record's length, so the append succeeds and the first byte written
  // after it fails. Should the record's layout grow, the limit follows.
  f.fs.FailWritesAfter(RecordBytes(expected).size());  // the record fits, the index not
  TypeHeading();
  TypeTracks();
  TypeComment();
  Enter();
  EnterNewCd(ed());

  EXPECT_EQ(Text(24, 21, 58), "File error, press any key to continue.");
  EXPECT_EQ(f.terminal.BellCount(), 1);
  // The complete record was already in the file at this point, so equality here means it was
  // removed again.
  EXPECT_EQ(f.fs.Contents("orb5.dat"), old_data);
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), old_index);
  EXPECT_EQ(f.fs.Paths(), (std::vector<std::string>{"orb5.dat", "orb5ndx.dat"}));
  EXPECT_EQ(store().Index.IndexCount, 1);
}

TEST_F(CdEntryTest, VariousArtistsCdAsksEachTrackForItsArtist) {
  Start();
  Enter("#");
  Enter("hits");
  Enter();  // no code
  Enter("200");
  Enter("song a");
  Enter("singer");
  Enter();
  Enter("song b");
  RunUntilWaiting(EnterNewCd);
  // A compilation adds a third question to each track, after time and name. The script stops there
  // for track 2.
  EXPECT_EQ(Text(24, 23, 55), "Enter name of artist for track 02");
  EXPECT_EQ(Text(2, 32, 46), "VARIOUS ARTISTS");
  EXPECT_EQ(Text(2, 10, 31), std::string(22, ' '));
  // Row 3 serves here as the entry field for the track's artist, while the heading VARIOUS ARTISTS
  // stands on row 2. SINGER, typed for track 1, has made way for an empty field.
  EXPECT_EQ(Text(3, 10, 69), std::string(60, '_'));
  EXPECT_EQ(Text(4, 38, 41), "HITS");
  EXPECT_EQ(Text(6, 5, 20), "01 02:00 SONG A ");
}

TEST_F(CdEntryTest, VariousArtistsCdIsStoredWithTrackArtists) {
  Start();
  Enter("#");
  Enter("hits");
  Enter();
  Enter("200");
  Enter("song a");
  Enter("singer");
  Enter();
  Enter("song b");
  // Esc at a track's artist only leaves the artist blank; the track is kept and entry goes on to
  // track 3. Esc at a track's name, two lines down, is what ends the list.
  Esc();  // no artist for track 2
  Enter();
  Esc();  // no track 3
  Esc();  // no comment
  EnterNewCd(ed());

  const CdBytes expected{"#",
                         "HITS",
                         "      ",
                         {{120, "SONG A", "SINGER", false}, {0, "SONG B", "", false}},
                         {},
                         0};
  // The data file was empty before, so it now holds this record alone, at offset 0.
  EXPECT_EQ(f.fs.Contents("orb5.dat"), RecordBytes(expected));
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, {0}));
  // The record keeps the "#" as typed, while the index entry carries the words shown to the user.
  EXPECT_EQ(store().Index.Entry(1).Artist, "VARIOUS ARTISTS");
  EXPECT_TRUE(store().Cd.VariousArtists);
  EXPECT_EQ(Text(3, 10, 69), std::string(23, ' ') + "NONE SPECIFIED" + std::string(23, ' '));
  EXPECT_EQ(Text(2, 32, 46), "VARIOUS ARTISTS");
}

TEST_F(CdEntryTest, OnlyAHashAsFirstCharacterMakesACompilation) {
  // The order matters: the plain artist comes after two compilations, so it also shows that a new
  // entry clears the flag and the heading on row 2 left by the one before. Text after the "#" is
  // stored too.
  const struct {
    std::string typed;
    bool various;
    std::string stored;
  } cases[] = {{"#", true, "#"}, {"#mix tape", true, "#MIX TAPE"}, {"a#b", false, "A#B"}};
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Enter(c.typed);
    Enter("t");
    Enter();
    RunUntilWaiting(EnterNewCd);
    EXPECT_EQ(store().Cd.VariousArtists, c.various);
    EXPECT_EQ(store().Cd.Artist.Text(), c.stored);
    EXPECT_EQ(Text(2, 32, 46), c.various ? "VARIOUS ARTISTS" : std::string(15, ' '));
  }
}

TEST_F(CdEntryTest, ACodeAnotherCdHasIsRefusedUntilANewOneIsTyped) {
  WriteCatalogue({{"ROCK", "ONE", "ROCK01", {{0, "A", "", false}}, {}, 0}});
  Start();
  Enter("pop");
  Enter("two");
  Enter("rock01");
  RunUntilWaiting(EnterNewCd);
  EXPECT_EQ(f.terminal.BellCount(), 1);
  EXPECT_EQ(Text(24, 19, 60), "This code is not unique, please try again.");
  EXPECT_EQ(Text(1, 73, 78), "ROCK01");

  // The second run starts over from the artist. The bell count carries on, so one beep from the
  // first run and two refusals here make 3.
  Enter("pop");
  Enter("two");
  Enter("rock01");
  Enter("rock01");  // still taken: refused again, the message stays
  Enter("rock02");
  RunUntilWaiting(EnterNewCd);
  EXPECT_EQ(f.terminal.BellCount(), 3);
  EXPECT_EQ(store().Cd.Code, (CdCode{'R', 'O', 'C', 'K', '0', '2'}));
  EXPECT_EQ(Text(1, 73, 78), "ROCK02");
  EXPECT_EQ(Text(24, 28, 50), "Enter time for track 01");
}

TEST_F(CdEntryTest, CodesAreStoredInCapitalsDigitsAndHyphens) {
  // The catalogue's one CD has no code either: blank codes never clash.
  WriteCatalogue({{"ROCK", "ONE", "      ", {{0, "A", "", false}}, {}, 0}});
  Start();
  const struct {
    std::string typed;
    std::string stored;
  } cases[] = {{"ab-12", "AB-12 "}, {"A.B", "A-B   "}, {"ab cd", "AB-CD "}, {"", "      "}};
  // A dot or a blank between letters becomes a hyphen, but the padding at the end stays blank: "ab
  // cd" is stored as "AB-CD ". An empty code is six blanks and must pass without a beep.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Enter("pop");
    Enter("two");
    Enter(c.typed);
    RunUntilWaiting(EnterNewCd);
    EXPECT_EQ(std::string(store().Cd.Code.data(), 6), c.stored);
    EXPECT_EQ(Text(1, 73, 78), c.stored);
    EXPECT_EQ(Text(24, 28, 50), "Enter time for track 01");
  }
  EXPECT_EQ(f.terminal.BellCount(), 0);
}

// Leaving before the first track is named stores nothing, though everything else was typed.
TEST_F(CdEntryTest, LeavingBeforeTheFirstTrackStoresNothing) {
  // In the track 1 cases a time may already have been typed; it is the missing name that makes the
  // CD count as having no tracks.
  const struct {
    const char* name;
    void (*keys)(CdEntryTest&);
  } cases[] = {
      {"Esc at the artist", [](CdEntryTest& t) { t.Esc(); }},
      {"empty artist", [](CdEntryTest& t) { t.Enter(); }},
      {"Esc at the title", [](CdEntryTest& t) { t.Enter("a"); t.Esc(); }},
      {"empty title", [](CdEntryTest& t) { t.Enter("a"); t.Enter(); }},
      {"Esc at track 1",
       [](CdEntryTest& t) { t.Enter("a"); t.Enter("b"); t.Enter("c1"); t.Enter("300"); t.Esc(); }},
      {"empty track 1",
       [](CdEntryTest& t) { t.Enter("a"); t.Enter("b"); t.Enter("c1"); t.Enter(); t.Enter(); }},
  };
  WriteCatalogue({Zed});
  Start();
  const std::string old_data = f.fs.Contents("orb5.dat");
  const std::string old_index = f.fs.Contents("orb5ndx.dat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the log for each row ties the check for an empty log below to this row's keys
    // alone, and makes it stricter than comparing contents.
    f.fs.ClearLog();
    c.keys(*this);
    EnterNewCd(ed());  // returns without waiting for more keys
    EXPECT_EQ(f.fs.Contents("orb5.dat"), old_data);
    EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), old_index);
    EXPECT_TRUE(f.fs.Log().empty());
    EXPECT_EQ(store().Index.IndexCount, 1);
  }
}

// After track 99 is named the program goes straight to the comment, so the script holds no Esc to
// end the tracks.
TEST_F(CdEntryTest, NinetyNineTracksThenTheComment) {
  Start();
  Enter("many");
  Enter("tracks");
  Enter();
  CdBytes expected{"MANY", "TRACKS", "      ", {}, {"LAST"}, 0};
  for (int t = 1; t <= 99; ++t) {
    Enter("1");
    Enter(Numbered("t", t));
    expected.tracks.push_back({1, Numbered("T", t), "", false});
  }
  RunUntilWaiting(EnterNewCd);
  EXPECT_EQ(store().TrackCount, 99);
  EXPECT_EQ(Text(24, 22, 56), "Please enter a comment for this cd.");
  // Pages hold ten slots, so the last begins at 91 on row 6 and track 99 is on row 14. Row 15
  // would be slot 100 and must be blank.
  EXPECT_EQ(Text(6, 5, 16), "91 00:01 T91");
  EXPECT_EQ(Text(14, 5, 16), "99 00:01 T99");
  EXPECT_EQ(Text(15, 5, 74), std::string(70, ' '));  // no slot 100

  // The first run was cut off at the comment, so all is typed again. The final comparison with a
  // single record also shows that the interrupted run stored nothing.
  Enter("many");
  Enter("tracks");
  Enter();
  for (int t = 1; t <= 99; ++t) {
    Enter("1");
    Enter(Numbered("t", t));
  }
  f.terminal.Type("last");
  Esc();
  EnterNewCd(ed());
  EXPECT_EQ(f.fs.Contents("orb5.dat"), RecordBytes(expected));
}

// A refusal shows its message after a beep, takes one key and changes nothing.
void ExpectNewCdRefused(CdEntryTest& t, const std::string& message) {
  const std::string old_data = t.f.fs.Contents("orb5.dat");
  const std::string old_index = t.f.fs.Contents("orb5ndx.dat");
  const int old_count = t.store().Index.IndexCount;
  t.Enter();
  EnterNewCd(t.ed());
  EXPECT_EQ(t.Text(24, 19, 59), message);
  EXPECT_EQ(t.f.terminal.BellCount(), 1);
  EXPECT_EQ(t.f.fs.Contents("orb5.dat"), old_data);
  EXPECT_EQ(t.f.fs.Contents("orb5ndx.dat"), old_index);
  EXPECT_EQ(t.store().Index.IndexCount, old_count);
}

TEST_F(CdEntryTest, AFullIndexRefusesANewCd) {
  std::vector<CdBytes> cds;
  for (int i = 1; i <= DefaultIndexCapacity; ++i) {
    // Adding 100 gives all numbers three digits, so the names sort in the order they are written:
    // with plain numbers "ARTIST 10" would come before "ARTIST 2". The codes can all be blank
    // because blank codes don't clash.
    cds.push_back({"ARTIST " + std::to_string(100 + i), "T", "      ", {{0, "A", "", false}}, {}, 0});
  }
  WriteCatalogue(cds);
  Start();
  // Stops the test unless the whole catalogue was loaded, since with fewer entries there would be
  // room for a CD and no refusal to look at.
  ASSERT_EQ(store().Index.IndexCount, 75);
  ExpectNewCdRefused(*this, "Index is full, press any key to continue.");
}

TEST_F(CdEntryTest, ReadOnlyModeRefusesANewCd) {
  WriteCatalogue({Zed});
  // The index has plenty of room here, so the refusal can only come from the mode that this
  // argument switches on.
  Start({"-l"});
  ExpectNewCdRefused(*this, "Access denied. Press any key to continue.");
}

}  // namespace
}  // namespace discorb
