// CD records byte for byte, read back, and appended durably.
#include <cerrno>
#include <functional>

#include "tests/store/store_fixture.h"
#include "tests/support/numbered.h"

namespace discorb {
namespace {

// Pins the byte layout of CD records and the way they are read from and appended to the data file.
// The layout tests compare EncodeCdRecord with strings spelled out by hand. The RecordIo tests put
// an orb5.dat into the in-memory file system, open it with OpenData and then work through the
// store: ReadCdRecord fills store.Cd and the two counts, and AppendCdRecord writes whatever
// store.Cd holds. Contents must therefore be in place before OpenData, and store.Cd must be set
// before an append.
const std::string Nul(1, '\0');
// Five empty comment lines: each is a counted text of length zero, so a single zero byte.
const std::string EmptyComment(5, '\0');

TEST(RecordLayoutTest, CdWithoutTracksEndsWithTheTerminator) {
  CdRecord cd = MakeCd("ABC", "XY", "AB12");
  // The literals are split after each length byte because a hex escape takes in every hex digit
  // that follows: "\x03ABC" would be read as one escape.
  EXPECT_EQ(EncodeCdRecord(cd), "\x03" "ABC" "\x02" "XY" "AB12  " + Le16(0) + Nul + EmptyComment);
  // Two length bytes, the 6-byte code, a 3-byte terminator and five comment bytes, then the 3 and
  // 2 characters of the texts: 21 bytes.
  EXPECT_EQ(EncodeCdRecord(cd).size(), 1u + 1 + 6 + 3 + 5 + 3 + 2);
  cd.Track(1).Length = 300;  // the terminator carries the time of the first free slot
  EXPECT_EQ(EncodeCdRecord(cd), "\x03" "ABC" "\x02" "XY" "AB12  " + Le16(300) + Nul + EmptyComment);
}

TEST(RecordLayoutTest, NinetyNineTracksHaveNoTerminator) {
  std::vector<Track> tracks;
  std::string expected_tracks;
  for (int i = 1; i <= 99; ++i) {
    // The remainder keeps each title at two characters (9 gives T9, 10 gives T0), so the length
    // byte below can be the constant 2.
    tracks.push_back({Numbered("T", i % 10), static_cast<int16_t>(i), "", i % 2 == 0});
    expected_tracks += Le16(i) + "\x02" + Numbered("T", i % 10) + (i % 2 == 0 ? "\x01" : Nul);
  }
  CdRecord cd = MakeCd("A", "B", "", tracks, {"LINE1", "", "LINE3"});
  // The comment follows track 99 directly. An empty line between filled ones keeps its zero byte,
  // so LINE3 stays the third line.
  EXPECT_EQ(EncodeCdRecord(cd), "\x01" "A" "\x01" "B" "      " + expected_tracks +
                                    "\x05" "LINE1" + Nul + "\x05" "LINE3" + Nul + Nul);
}

TEST(RecordLayoutTest, VariousArtistsTracksCarryAnArtistEvenAnEmptyOne) {
  CdRecord cd = MakeCd("#COMP", "HITS", "V1", {{"ONE", 61, "ART A", true}, {"TWO", 0, "", false}});
  // TWO has no time, no artist and no lyrics, yet it is still a track, because an empty title is
  // what marks the terminator. Its two zero bytes are the artist's length and the lyrics flag.
  EXPECT_EQ(EncodeCdRecord(cd), "\x05" "#COMP" "\x04" "HITS" "V1    " + Le16(61) + "\x03" "ONE" +
                                    "\x05" "ART A" "\x01" + Le16(0) + "\x03" "TWO" + Nul + Nul +
                                    Le16(0) + Nul + EmptyComment);
  // An ordinary CD carries no track artists, whatever the slots hold.
  CdRecord plain = MakeCd("SOLO", "X", "", {{"ONE", 5, "IGNORED", false}});
  EXPECT_EQ(EncodeCdRecord(plain), "\x04" "SOLO" "\x01" "X" "      " + Le16(5) + "\x03" "ONE" +
                                       Nul + Le16(0) + Nul + EmptyComment);
}

TEST(RecordLayoutTest, OldLayoutHasNoLyricsFlags) {
  CdRecord cd = MakeCd("#V", "T", "", {{"A", 1, "X", true}, {"B", 2, "", true}});
  // Passing true selects the old layout; two tracks lose one flag byte each, hence the difference
  // of 2.
  EXPECT_EQ(EncodeCdRecord(cd, true).size(), EncodeCdRecord(cd, false).size() + 2);
}

struct RecordIo : StoreFixture {
  // A failed ASSERT here leaves only this helper, and the calling test runs on.
  void OpenData() {
    ASSERT_EQ(OpenFile(files, "orb5.dat", OpenMode{}, &store.DataFileHandle), Status::Ok);
  }
};

TEST_F(RecordIo, ReadsBackWhatWasWritten) {
  std::vector<Track> many;
  // Sixty characters fill a Text60 to the last place, and 99 tracks use every slot, so this record
  // is read without a terminator.
  for (int i = 0; i < 99; ++i) many.push_back({std::string(60, 'A' + i % 26), 599, "", true});
  const CdRecord cds[] = {
      MakeCd("ABC", "XY", "AB12"),
      MakeCd("A", "B", "ROCK01", many, {"C1", "", "C3", "", "C5"}),
      MakeCd("#COMP", "HITS", "V1", {{"ONE", 61, "ART A", true}, {"TWO", 0, "", false}}),
  };
  std::vector<uint32_t> offsets = AddDataFile({cds[0], cds[1], cds[2]});
  OpenData();
  const int track_counts[] = {0, 99, 2};
  const int comment_counts[] = {0, 3, 0};
  for (int i = 0; i < 3; ++i) {
    // An impossible value, so that a count the reader failed to set would show.
    store.CommentLineCount = -1;
    ReadCdRecord(store, store.DataFileHandle, offsets[i]);
    // Comparing the encodings compares all the stored fields at once.
    EXPECT_EQ(EncodeCdRecord(store.Cd), EncodeCdRecord(cds[i])) << i;
    EXPECT_EQ(store.TrackCount, track_counts[i]);
    EXPECT_EQ(store.CommentLineCount, comment_counts[i]);
  }
  // The store still holds the last CD read, the compilation, so these checks are about that one.
  EXPECT_TRUE(store.Cd.VariousArtists);
  EXPECT_TRUE(store.Cd.Track(1).HasLyrics);
  EXPECT_EQ(store.Cd.Track(2).Artist.Length, 0);
}

TEST_F(RecordIo, AtTheEndNoCdAndACutRecordReadsAsFarAsItGoes) {
  std::string full = RecordOf(MakeCd("ARTIST", "TITLE", "CODE12", {{"ONE", 70}}));
  fs.AddFile("orb5.dat", full.substr(0, 1 + 6 + 1 + 5 + 3));  // cut inside the code
  OpenData();
  // Leftovers in every part of the store, to show that reading past the end clears the previous
  // CD.
  store.Cd = MakeCd("LEFT", "OVER", "XXXXXX", {{"T", 1}});
  store.CommentLineCount = 4;
  ReadCdRecord(store, store.DataFileHandle, static_cast<uint32_t>(full.size()) + 10);
  EXPECT_EQ(store.Cd.Artist.Length, 0);
  EXPECT_EQ(store.Cd.Title.Text(), "");
  EXPECT_EQ(store.Cd.Code, BlankCode);
  EXPECT_EQ(store.TrackCount, 0);
  EXPECT_EQ(store.CommentLineCount, 4);  // left as it was: no CD there

  ReadCdRecord(store, store.DataFileHandle, 0);
  EXPECT_EQ(store.Cd.Artist.Text(), "ARTIST");
  EXPECT_EQ(store.Cd.Title.Text(), "TITLE");
  // Three of the six code characters were in the file; the rest read as blanks.
  EXPECT_EQ(std::string(store.Cd.Code.data(), 6), "COD   ");
  EXPECT_EQ(store.TrackCount, 0);
  EXPECT_EQ(store.Cd.Track(1).Length, 0);
  // Set to 0 this time, as a CD was found, even though the file ended before its comment.
  EXPECT_EQ(store.CommentLineCount, 0);
}

TEST_F(RecordIo, AppendReturnsTheOldLengthWritesOnceAndFlushes) {
  fs.AddFile("orb5.dat", "");
  OpenData();
  store.Cd = MakeCd("A", "B");
  // Not a possible result for an empty file, so the 0 expected below must come from the append.
  uint32_t offset = 99;
  EXPECT_EQ(AppendCdRecord(store, &offset), Status::Ok);
  EXPECT_EQ(offset, 0u);

  fs.AddFile("orb5.dat", std::string(1000, 'x'));
  OpenData();
  // Keeps the log down to what the append itself does.
  fs.ClearLog();
  store.Cd = MakeCd("#V", "T", "C", {{"ONE", 1, "X"}});
  std::string record = EncodeCdRecord(store.Cd);
  EXPECT_EQ(AppendCdRecord(store, &offset), Status::Ok);
  EXPECT_EQ(offset, 1000u);
  EXPECT_EQ(fs.Contents("orb5.dat"), std::string(1000, 'x') + record);
  // One write of the whole record at the old end, then the flush. The order matters: a flush
  // before the write would leave the record unprotected.
  EXPECT_EQ(fs.Log(), (std::vector<std::string>{
                          "write orb5.dat 1000 " + std::to_string(record.size()),
                          "sync orb5.dat"}));
  EXPECT_EQ(files.FileResult, Status::Ok);
  EXPECT_EQ(files.BytesWritten, record.size());
}

TEST_F(RecordIo, FailedAppendLeavesTheDataFileAsItWas) {
  const std::string before = EncodeCdRecord(MakeCd("OLD", "CD"));
  store.Cd = MakeCd("NEW", "CD", "", {{"TRACK", 10}});
  const size_t size = EncodeCdRecord(store.Cd).size();
  struct Case {
    const char* what;
    // Each fault is set after the file is opened, so it strikes the append and not the
    // preparation.
    std::function<void(MemoryFileSystem&)> fault;
  } cases[] = {
      {"disk full midway", [&](MemoryFileSystem& m) { m.FailWritesAfter(size / 2); }},
      {"disk full at once", [](MemoryFileSystem& m) { m.FailWritesAfter(0); }},
      {"write error", [](MemoryFileSystem& m) { m.FailNext("write", EIO); }},
      {"flush error", [](MemoryFileSystem& m) { m.FailNext("sync", EIO); }},
  };
  for (const Case& c : cases) {
    fs.ClearFaults();
    fs.AddFile("orb5.dat", before);
    OpenData();
    c.fault(fs);
    uint32_t offset = 0;
    FileStatus status = AppendCdRecord(store, &offset);
    EXPECT_NE(status, Status::Ok) << c.what;
    EXPECT_EQ(files.FileResult, status) << c.what;
    // Holds for the flush error too, where the whole record had already been written and has to be
    // taken off again.
    EXPECT_EQ(fs.Contents("orb5.dat"), before) << c.what;
    // Once there is room again, the next append starts where the file ended.
    fs.ClearFaults();
    EXPECT_EQ(AppendCdRecord(store, &offset), Status::Ok) << c.what;
    EXPECT_EQ(offset, before.size()) << c.what;
    // The failed append left store.Cd alone, so the retry writes the same CD.
    EXPECT_EQ(fs.Contents("orb5.dat"), before + EncodeCdRecord(store.Cd)) << c.what;
  }
}

TEST_F(RecordIo, AppendedRecordSurvivesACrash) {
  AddDataFile({MakeCd("OLD", "CD")});
  OpenData();
  store.Cd = MakeCd("NEW", "CD");
  uint32_t offset = 0;
  ASSERT_EQ(AppendCdRecord(store, &offset), Status::Ok);
  // Stands for the crash: only what the append flushed remains, and the file is then opened anew.
  fs.DropUnsyncedData();
  ASSERT_EQ(OpenFile(files, "orb5.dat", OpenMode{}, &store.DataFileHandle), Status::Ok);
  ReadCdRecord(store, store.DataFileHandle, offset);
  EXPECT_EQ(store.Cd.Artist.Text(), "NEW");
}

TEST_F(RecordIo, ClearCdRecordEmptiesEverything) {
  store.Cd = MakeCd("#A", "B", "CODE", {{"T", 5, "X", true}}, {"C"});
  store.TrackCount = 1;
  ClearCdRecord(store);
  EXPECT_FALSE(store.Cd.VariousArtists);
  EXPECT_EQ(store.TrackCount, 0);
  EXPECT_EQ(store.Cd.Code, BlankCode);
  // All 60 places are checked, not just the length: a cleared text is filled with blanks.
  EXPECT_EQ(std::string(store.Cd.Artist.Chars.data(), 60), std::string(60, ' '));
  EXPECT_EQ(store.Cd.Track(1).Title.Length, 0);
  EXPECT_EQ(store.Cd.Track(1).Length, 0);
  EXPECT_FALSE(store.Cd.Track(1).HasLyrics);
  EXPECT_EQ(store.Cd.Track(1).Artist.Length, 0);
  EXPECT_EQ(store.Cd.CommentLine(1).Length, 0);
}

}  // namespace
}  // namespace discorb
