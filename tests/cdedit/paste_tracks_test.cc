// Pasting tagged tracks: the exact block added to the text file (or sent to the printer),
// blocks from several CDs collecting in order, and every way of backing out writing nothing.
#include <cerrno>

#include "tests/cdedit/entry_fixture.h"
#include "toolkit/recording_printer.h"

namespace discorb {
namespace {

class PasteTest : public CurrentCdTest {
 protected:
  void SetUp() override {
    CurrentCdTest::SetUp();
    store().Cd.Artist = Text60::From("THE BAND");
    store().Cd.Title = Text60::From("FIRST LIGHT");
    HoldTracks(6);
  }
  void MakeCompilation() {
    store().Cd.VariousArtists = true;
    store().Cd.Artist = Text60::From("#MIXED");
    store().Cd.Track(2).Artist = Text60::From("SINGER");
  }
  static TrackTags Tagged(std::initializer_list<int> tracks) {
    TrackTags tags{};
    for (int t : tracks) tags[static_cast<size_t>(t - 1)] = true;
    return tags;
  }
  RecordingPrinter& printer() { return f.program.printer; }
  void Paste(std::initializer_list<int> tracks) { PasteTaggedTracks(ed(), Tagged(tracks)); }
  std::string Row(int row) { return f.Row(row); }
};

TEST_F(PasteTest, TaggedTracksAreAddedToTracksTxtInTrackOrder) {
  Enter();  // "TRACKS.TXT" as offered
  Paste({5, 2});
  EXPECT_EQ(f.fs.Contents("TRACKS.TXT"),
            "THE BAND\r\nFIRST LIGHT\r\n02 00:02 T2\r\n05 00:05 T5\r\n\r\n");
  EXPECT_EQ(f.terminal.BellCount(), 1);
  EXPECT_EQ(ed().TextFileName.Text(), "TRACKS.TXT");
}

TEST_F(PasteTest, ACompilationNamesEachTracksArtist) {
  MakeCompilation();
  Enter();
  Paste({2, 3});
  EXPECT_EQ(f.fs.Contents("TRACKS.TXT"),
            "VARIOUS ARTISTS\r\nFIRST LIGHT\r\n"
            "02 00:02 T2\r\n         By: SINGER\r\n"
            "03 00:03 T3\r\n         By: NONE SPECIFIED\r\n\r\n");
}

TEST_F(PasteTest, BlocksCollectInOrderInTheRememberedFile) {
  Enter("picks.txt");
  Paste({1});
  store().Cd.Artist = Text60::From("OTHER");
  Enter();  // the name typed last time is offered
  Paste({6});
  EXPECT_EQ(f.fs.Contents("PICKS.TXT"),
            "THE BAND\r\nFIRST LIGHT\r\n01 00:01 T1\r\n\r\n"
            "OTHER\r\nFIRST LIGHT\r\n06 00:06 T6\r\n\r\n");
  EXPECT_FALSE(f.fs.Exists("TRACKS.TXT"));
}

TEST_F(PasteTest, ANameBeginningWithPrnGoesToThePrinter) {
  Enter("prn.txt");
  f.terminal.Type("x");  // at "Please align paper ..."
  Paste({3});
  ASSERT_EQ(printer().Jobs().size(), 1u);
  EXPECT_EQ(printer().Jobs()[0], "THE BAND\r\nFIRST LIGHT\r\n03 00:03 T3\r\n\r\n");
  EXPECT_EQ(printer().JobContents()[0], PrintContent::PcText);
  EXPECT_FALSE(f.fs.Exists("PRN.TXT"));
}

// Esc at each question ends the paste and nothing is written anywhere.
TEST_F(PasteTest, EscAtAnyQuestionWritesNothing) {
  Esc();  // the name
  Paste({1});
  Enter("prn");
  Esc();  // the paper message
  Paste({1});
  Enter("prn");
  f.terminal.Type("x");
  printer().SetStatus(PrinterStatus::OutOfPaper);
  Esc();  // "Printer not ready"
  Paste({1});
  EXPECT_FALSE(f.fs.Exists("TRACKS.TXT"));
  EXPECT_FALSE(f.fs.Exists("PRN"));
  EXPECT_TRUE(printer().Jobs().empty());
  EXPECT_FALSE(printer().JobOpen());
}

TEST_F(PasteTest, TheCataloguesOwnFilesAreNeverPastedInto) {
  const std::string data = f.fs.Contents("orb5.dat");
  Enter("orb5.dat");
  RunUntilWaiting([&](CdEdit& e) { PasteTaggedTracks(e, Tagged({1})); });
  EXPECT_NE(Row(24).find("Error opening ORB5.DAT, press any key"), std::string::npos);
  EXPECT_EQ(f.fs.Contents("orb5.dat"), data);
}

TEST_F(PasteTest, AFileThatCannotBeOpenedIsReportedAndAskedForAgain) {
  f.fs.FailNext("create", EACCES);
  Enter();
  RunUntilWaiting([&](CdEdit& e) { PasteTaggedTracks(e, Tagged({1})); });
  EXPECT_NE(Row(24).find("Error opening TRACKS.TXT, press any key to continue or Esc to cancel."),
            std::string::npos);

  f.fs.FailNext("create", EACCES);
  Enter();
  f.terminal.Type("x");  // any key but Esc: the name again, as typed
  Enter("other.txt");
  Paste({1});
  EXPECT_EQ(f.fs.Contents("OTHER.TXT"), "THE BAND\r\nFIRST LIGHT\r\n01 00:01 T1\r\n\r\n");

  f.fs.FailNext("create", EACCES);
  Enter("new.txt");
  Esc();
  Paste({1});
  EXPECT_FALSE(f.fs.Exists("NEW.TXT"));
}

// A full disk partway through the block: the file is left as it was before it, and the
// user is told.
TEST_F(PasteTest, ABlockCutShortByAFullDiskIsTakenBack) {
  struct Case {
    const char* name;
    const char* before;  // the file's contents, or nullptr when there is none
    uint64_t room;       // bytes the disk takes
  };
  const Case cases[] = {
      {"no room, file there", "EARLIER\r\n", 0},
      {"part of a line, file there", "EARLIER\r\n", 5},
      {"all but the last byte, file there", "EARLIER\r\n", 50},
      {"part of a line, new file", nullptr, 12},
      {"part of a line, empty file", "", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) {
      f.fs.AddFile("TRACKS.TXT", c.before);
    } else {
      (void)f.fs.Remove("TRACKS.TXT");
    }
    f.fs.FailWritesAfter(c.room);
    Enter();
    RunUntilWaiting([&](CdEdit& e) { PasteTaggedTracks(e, Tagged({5, 2})); });
    f.fs.ClearFaults();
    EXPECT_NE(Row(24).find("File error, press any key to continue."), std::string::npos);
    if (c.before) {
      EXPECT_EQ(f.fs.Contents("TRACKS.TXT"), c.before);
    } else {
      EXPECT_FALSE(f.fs.Exists("TRACKS.TXT"));
    }
  }
  // The block is 51 bytes: with room for all of it, it is there.
  f.fs.AddFile("TRACKS.TXT", "EARLIER\r\n");
  f.fs.FailWritesAfter(51);  // just enough
  Enter();
  Paste({5, 2});
  EXPECT_EQ(f.fs.Contents("TRACKS.TXT"),
            "EARLIER\r\nTHE BAND\r\nFIRST LIGHT\r\n02 00:02 T2\r\n05 00:05 T5\r\n\r\n");
}

}  // namespace
}  // namespace discorb
