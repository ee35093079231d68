// The browser with the real CD editor: stepping from match to match across CDs, a CD whose
// tracks were all deleted leaving the list, an edited CD reaching the index file, and a
// failed index write taking back what it was to take in.
#include "tests/catalogue/catalogue_fixture.h"

namespace discorb {
namespace {

CdBytes CdOf(std::string artist, std::string code, const std::vector<std::string>& titles) {
  CdBytes cd;
  cd.artist = std::move(artist);
  cd.title = "TITLE";
  cd.code = code + std::string(6 - code.size(), ' ');
  for (const std::string& title : titles) cd.tracks.push_back({60, title, "", false});
  return cd;
}

class BrowseEditTest : public CatalogueTest {
 protected:
  void SetUp() override {
    WriteCatalogue(cds);
    Start();
  }
  void SearchedFor(std::string_view text) {
    SetMatches({1, 2, 3});
    ed().MatchKind = MatchKind::TrackTitleMatch;
    ed().SearchText = Text60::From(text);
  }
  // The editor's screen: the CD's artist and the highlighted track line.
  std::string Artist() { return Trimmed(Text(3, 10, 69)); }
  // In the editor: the current track deleted by clearing its name (of `length` characters).
  void DeleteTrack(int length) {
    f.terminal.PressAlt(Key::E);
    f.terminal.Type("n");
    Press(Key::Del, length);
    Enter();
    f.terminal.Type("y");
  }
  int CurrentRow() {
    for (int row = 6; row <= 15; ++row)
      if (Attribute(row, 8) == Colours().HighlightColour.Attribute()) return row;
    return 0;
  }

  const std::vector<CdBytes> cds = {
      CdOf("ALPHA", "A1", {"RAIN", "SUN", "RAINBOW"}),
      CdOf("BETA", "B2", {"SNOW", "GRAIN", "WIND", "RAIN DROP"}),
      CdOf("GAMMA", "C3", {"RAIN"}),
  };
};

TEST_F(BrowseEditTest, F2PastTheLastMatchOpensTheNextCdOnItsFirstMatch) {
  SearchedFor("RAIN");
  Press(Key::Enter);
  Press(Key::F2);  // RAINBOW
  BrowseUntilWaiting();
  EXPECT_EQ(Artist(), "ALPHA");
  EXPECT_EQ(CurrentRow(), 8);
  Press(Key::Enter);
  Press(Key::F2, 2);  // past RAINBOW: the next CD, on GRAIN
  BrowseUntilWaiting();
  EXPECT_EQ(Artist(), "BETA");
  EXPECT_EQ(CurrentRow(), 7);
}

TEST_F(BrowseEditTest, F3BeforeTheFirstMatchOpensThePreviousCdOnItsLastMatch) {
  SearchedFor("RAIN");
  Press(Key::Down);
  Press(Key::Enter);  // BETA, on GRAIN
  Press(Key::F3);     // nothing before it: back to ALPHA, on RAINBOW
  BrowseUntilWaiting();
  EXPECT_EQ(Artist(), "ALPHA");
  EXPECT_EQ(CurrentRow(), 8);
  Press(Key::Down);
  Press(Key::Enter);
  Press(Key::F3);
  Press(Key::Esc);  // leaves the editor: the browser highlights ALPHA
  BrowseUntilWaiting();
  EXPECT_EQ(HighlightedRow(), 3);
  EXPECT_EQ(Left(3), "ALPHA");
}

TEST_F(BrowseEditTest, WithoutASearchF2StepsThroughTheCds) {
  Press(Key::Enter);
  Press(Key::F2, 2);  // ALPHA, BETA, then GAMMA
  BrowseUntilWaiting();
  EXPECT_EQ(Artist(), "GAMMA");
  EXPECT_EQ(CurrentRow(), 6);
}

TEST_F(BrowseEditTest, ACdWithoutTracksLeavesTheList) {
  Press(Key::Down, 2);
  Press(Key::Enter);  // GAMMA, one track
  DeleteTrack(4);
  Press(Key::Esc);
  BrowseUntilWaiting();
  EXPECT_EQ(Text(1, 28, 50), " Index contains 2 cds. ");
  EXPECT_EQ(Left(4), "BETA");
  EXPECT_EQ(Left(5), "");
}

TEST_F(BrowseEditTest, AnEmptiedCdComesBackWithItsTracksThroughUndelete) {
  Press(Key::Enter);  // ALPHA, three tracks, emptied
  for (int track = 0; track < 3; ++track) DeleteTrack(7);
  Press(Key::Esc);
  Press(Key::Esc);
  Browse();
  ASSERT_EQ(store().Index.IndexCount, 2);
  f.terminal.Type("y");
  UndeleteCds(cat());
  ASSERT_EQ(store().Index.IndexCount, 3);
  EXPECT_EQ(store().Index.Entry(1).Artist, "ALPHA");
  ReadCdRecord(store(), store().DataFileHandle, store().Index.Position(1));
  EXPECT_EQ(EncodeCdRecord(store().Cd), RecordBytes(cds[0]));
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, DataFile(cds).offsets));
}

TEST_F(BrowseEditTest, AnEditedCdIsWrittenAndTheIndexFileFollows) {
  const std::string data = f.fs.Contents("orb5.dat");
  Press(Key::Enter);
  f.terminal.PressAlt(Key::E);
  f.terminal.Type("a");
  Enter("zeta");  // now sorts last
  Press(Key::Esc);
  Press(Key::Esc);
  Browse();
  const auto offset = [&](int i) {
    uint32_t at = 0;
    for (int j = 0; j < i; ++j) at += static_cast<uint32_t>(RecordBytes(cds[static_cast<size_t>(j)]).size());
    return at;
  };
  CdBytes changed = cds[0];
  changed.artist = "ZETA";
  EXPECT_EQ(f.fs.Contents("orb5.dat"), data + RecordBytes(changed));
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"),
            IndexBytes(2, {offset(1), offset(2), static_cast<uint32_t>(data.size())}));
}

// The index written on leaving fails (a full disk): every record the editor appended and
// every offset Ctrl+D stored for it are taken back, the files are byte for byte as before
// and the index in memory is the stored one again, so that nothing unsaved comes back with
// a later rebuild or Undelete.
TEST_F(BrowseEditTest, AFailedIndexWriteTakesBackTheEditsAndDeletionsOfTheRun) {
  const std::string data = f.fs.Contents("orb5.dat");
  const std::string index = f.fs.Contents("orb5ndx.dat");
  for (const bool deleted_file_before : {false, true}) {
    SCOPED_TRACE(deleted_file_before ? "deleted.dat there before" : "no deleted.dat before");
    if (deleted_file_before) f.fs.AddFile("deleted.dat", DeletedBytes({7}));
    Press(Key::Enter);  // ALPHA edited
    f.terminal.PressAlt(Key::E);
    f.terminal.Type("t");
    Enter("new title");
    Press(Key::Esc);
    Press(Key::Down);
    CtrlD();  // BETA deleted
    f.terminal.Type("y");
    Press(Key::Esc);
    f.fs.FailNext("create", ENOSPC, "orb5ndx.tmp");
    f.terminal.Type("x");  // the key after the report
    Browse();
    EXPECT_EQ(Message(), "File error, press any key to continue.");
    EXPECT_EQ(f.fs.Contents("orb5.dat"), data);
    EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), index);
    EXPECT_EQ(f.fs.Exists("deleted.dat"), deleted_file_before);
    EXPECT_EQ(f.fs.Contents("deleted.dat"), deleted_file_before ? DeletedBytes({7}) : "");
    ASSERT_EQ(store().Index.IndexCount, 3);
    EXPECT_EQ(store().Index.Entry(1).Title, "TITLE");
    EXPECT_EQ(store().Index.Entry(2).Artist, "BETA");
    EXPECT_EQ(store().Index.Position(1), 0u);
    EXPECT_EQ(f.terminal.Remaining(), 0u);
  }
  // What follows builds on the stored catalogue: the next edit is written after it.
  Press(Key::Enter);
  f.terminal.PressAlt(Key::E);
  f.terminal.Type("t");
  Enter("retitled");
  Press(Key::Esc);
  Press(Key::Esc);
  Browse();
  EXPECT_EQ(f.fs.Contents("orb5.dat").substr(0, data.size()), data);
  EXPECT_EQ(IndexOffsets(f.fs.Contents("orb5ndx.dat"))[0], data.size());  // ALPHA, first
}

// The lyric files that code changes renamed at once go back with the CDs when the index
// written on leaving fails: the stored CDs keep their old codes, so their files must too.
// Written, the index takes the new names in.
TEST_F(BrowseEditTest, AFailedIndexWritePutsBackTheLyricFilesOfCodeChanges) {
  f.fs.AddDirectory("lyrics");
  for (const char* name : {"A101.lyr", "A103.lyr", "B204.lyr"}) {
    f.fs.AddFile(std::string("lyrics/") + name, name);
  }
  const auto lyric_files = [&] {
    std::vector<std::string> names;
    for (const std::string& path : f.fs.Paths()) {
      if (path.rfind("lyrics/", 0) == 0) names.push_back(path.substr(7) + "=" + f.fs.Contents(path));
    }
    return names;
  };
  const auto change_code = [&](std::string_view code) {
    Press(Key::Enter);
    f.terminal.PressAlt(Key::E);
    f.terminal.Type("i");
    Enter(code);
    Press(Key::Esc);  // written to the data file
  };
  for (const bool written : {false, true}) {
    SCOPED_TRACE(written ? "index written" : "index not written");
    change_code("D4");  // ALPHA: A1 to D4, then on a second visit to F6
    change_code("F6");
    Press(Key::Down);
    change_code("E5");  // BETA: B2 to E5
    Press(Key::Esc);
    if (!written) {
      f.fs.FailNext("create", ENOSPC, "orb5ndx.tmp");
      f.terminal.Type("x");  // the key after the report
    }
    Browse();
    if (!written) {
      EXPECT_EQ(Message(), "File error, press any key to continue.");
      EXPECT_EQ(lyric_files(),
                (std::vector<std::string>{"A101.lyr=A101.lyr", "A103.lyr=A103.lyr", "B204.lyr=B204.lyr"}));
      EXPECT_EQ(store().Index.Code(1), (CdCode{'A', '1', ' ', ' ', ' ', ' '}));
    } else {
      EXPECT_EQ(lyric_files(),
                (std::vector<std::string>{"E504.lyr=B204.lyr", "F601.lyr=A101.lyr", "F603.lyr=A103.lyr"}));
    }
  }
}

}  // namespace
}  // namespace discorb
