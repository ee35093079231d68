// The sample generator writes catalogues that discorb opens as they are meant: the index
// sorted and pointing at the CDs made, codes unique, deleted CDs where "deleted.dat" says,
// lyric files exactly where the flags say; and the old layout as the upgrade expects it.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <set>

#include "dosfiles/memory_file_system.h"
#include "store/store.h"
#include "tests/store/cd_bytes.h"
#include "tools/sample_catalogue.h"

namespace discorb {
namespace {

// Builds the number from the highest byte down, so the bytes are read as little-endian: C8 00 with
// width 2 gives 200. The cast to uint8_t matters where char is signed, since a byte such as C8
// would otherwise fill the upper bits with ones. Nothing here checks the bounds, so callers first
// assert the size of the string.
uint32_t Word(const std::string& bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

// Members are constructed in the order declared, so fs must stay above files, which is built from
// it. Each test gets a fresh fixture and so starts with no files from another.
struct SampleTest : ::testing::Test {
  MemoryFileSystem fs;
  FileServices files{fs};
  SampleTest() { fs.AddDirectory("lyrics"); }
};

TEST_F(SampleTest, CurrentLayoutOpensWithTheCdsMade) {
  SampleOptions options;
  options.cds = 40;
  options.seed = 3;
  const SampleSummary summary = WriteSampleCatalogue(files, options);

  Store store(files);
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  ASSERT_EQ(store.Index.IndexCount, 40);
  EXPECT_TRUE(store.Index.SortedByArtist);
  std::set<std::string> codes;
  auto made = std::make_unique<CdRecord>();
  int lyric_flags = 0;
  for (int k = 1; k <= 40; ++k) {
    SCOPED_TRACE("CD " + std::to_string(k));
    if (k > 1) {
      const IndexEntry& a = store.Index.Entry(k - 1);
      const IndexEntry& b = store.Index.Entry(k);
      // The tuples compare artist first and title only when the artists are equal. Two CDs alike
      // in both are allowed, hence LE and not LT.
      EXPECT_LE(std::tie(a.Artist, a.Title), std::tie(b.Artist, b.Title));
    }
    ReadCdRecord(store, store.DataFileHandle, store.Index.Position(k));
    // Index places count from 1 but index_numbers from 0, so place 1 takes element 0. That number
    // and the same options make the CD again, to be compared with the stored record byte for byte.
    MakeSampleCd(options, summary.index_numbers[static_cast<size_t>(k - 1)], *made);
    EXPECT_EQ(RecordOf(store.Cd), RecordOf(*made));
    const CdRecord& cd = store.Cd;
    // CDs without a code all share BlankCode, which would count as a repeat in the set.
    if (cd.Code != BlankCode) {
      EXPECT_TRUE(codes.insert(std::string(cd.Code.begin(), cd.Code.end())).second) << "code repeated";
    }
    for (int t = 1; t <= store.TrackCount; ++t) {
      DirectoryEntry entry;
      const bool found = FindFirstFile(files, LyricFileName(t, cd.Code, "lyr"), FileAttributes{}, &entry) == Status::Ok;
      EXPECT_EQ(found, cd.Track(t).HasLyrics) << "track " << t;
      lyric_flags += cd.Track(t).HasLyrics;
    }
  }
  EXPECT_EQ(CloseCatalogue(store), Status::Ok);
  // With no flags at all, the checks in the loop would pass without one lyric file having been
  // found.
  EXPECT_GT(lyric_flags, 0);
  int lyric_files = 0;
  // The loop above looks only for names that belong to a track. A stray file under lyrics/ shows
  // up here, as a total larger than the number of flags.
  for (const std::string& path : fs.Paths()) lyric_files += path.starts_with("lyrics/");
  EXPECT_EQ(lyric_files, lyric_flags);
}

TEST_F(SampleTest, DeletedAndOlderRecordsAreDeadSpace) {
  SampleOptions options;
  options.cds = 60;
  const SampleSummary summary = WriteSampleCatalogue(files, options);
  ASSERT_EQ(summary.deleted_offsets.size(), 6u);
  ASSERT_GT(summary.dead_offsets.size(), summary.deleted_offsets.size());  // older copies too

  const std::string deleted = fs.Contents("deleted.dat");
  // Four bytes per offset, so 24 for the six deleted CDs. This must hold before Word reads at 4 *
  // i below.
  ASSERT_EQ(deleted.size(), 4 * summary.deleted_offsets.size());
  Store store(files);
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  const std::vector<uint32_t> positions = store.Index.Positions();
  const std::set<uint32_t> in_index(positions.begin(), positions.end());
  for (size_t i = 0; i < summary.deleted_offsets.size(); ++i) {
    const uint32_t offset = Word(deleted, 4 * i, 4);
    EXPECT_EQ(offset, summary.deleted_offsets[i]);
    EXPECT_EQ(in_index.count(offset), 0u);
    ReadCdRecord(store, store.DataFileHandle, offset);
    EXPECT_GT(store.Cd.Artist.Length, 0) << "no CD at deleted offset " << offset;
    if (store.Cd.Code != BlankCode) {
      // FindCode gives 0 when no CD in the index has the code, so a live CD must not share one
      // with a deleted CD.
      EXPECT_EQ(FindCode(store, store.Cd.Code), 0) << "a deleted CD's code is in use";
    }
  }
  // A scan of the data file finds every record, live and dead, one after the other.
  uint32_t at = 0;
  size_t records = 0;
  for (;;) {
    ReadCdRecord(store, store.DataFileHandle, at);
    // An empty artist marks the end, as no record can be read past the last one.
    if (store.Cd.Artist.Length == 0) break;
    ++records;
    // The encoded size of the record just read is the step to the next. A gap or a wrong length
    // would make later reads start in the wrong place, and the totals below would not come out.
    at += static_cast<uint32_t>(RecordOf(store.Cd).size());
  }
  EXPECT_EQ(CloseCatalogue(store), Status::Ok);
  EXPECT_EQ(at, fs.Contents("orb5.dat").size());
  // The 60 live CDs plus the dead records, which include both the deleted CDs and the older
  // copies.
  EXPECT_EQ(records, 60 + summary.dead_offsets.size());
}

TEST_F(SampleTest, SameSeedSameFilesOtherSeedOtherFiles) {
  SampleOptions options;
  options.cds = 20;
  WriteSampleCatalogue(files, options);
  MemoryFileSystem again;
  again.AddDirectory("lyrics");
  FileServices again_files(again);
  WriteSampleCatalogue(again_files, options);
  EXPECT_EQ(again.Paths(), fs.Paths());
  // The path lists were compared first, so going through one of them covers both directories.
  for (const std::string& path : fs.Paths()) EXPECT_EQ(again.Contents(path), fs.Contents(path)) << path;

  options.seed = 2;
  MemoryFileSystem other;
  other.AddDirectory("lyrics");
  FileServices other_files(other);
  WriteSampleCatalogue(other_files, options);
  EXPECT_NE(other.Contents("orb5.dat"), fs.Contents("orb5.dat"));
}

TEST_F(SampleTest, FullCatalogueHas75CdsOf99Tracks) {
  SampleOptions options;
  options.cds = 75;
  options.full = true;
  WriteSampleCatalogue(files, options);
  Store store(files);
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  // Must stop the test on failure, because the loop asks for places up to 75.
  ASSERT_EQ(store.Index.IndexCount, 75);
  for (int k = 1; k <= 75; ++k) {
    ReadCdRecord(store, store.DataFileHandle, store.Index.Position(k));
    EXPECT_EQ(store.TrackCount, 99);
  }
  EXPECT_EQ(CloseCatalogue(store), Status::Ok);
}

// Over many CDs the sample shows every kind of CD the program must cope with.
TEST(SampleCds, VarietyAndCapitals) {
  SampleOptions options;
  // Each flag needs just one CD among the 1000 to set it. The assertions in the loop, by contrast,
  // must hold for every CD.
  bool various = false, track_artist_empty = false, no_code = false, no_tracks = false,
       all_tracks = false, no_time = false, long_time = false, no_comment = false, five_lines = false;
  auto cd = std::make_unique<CdRecord>();
  for (int n = 0; n < 1000; ++n) {
    MakeSampleCd(options, n, *cd);
    const int tracks = CountTracks(*cd);
    ASSERT_GT(cd->Artist.Length, 0);
    ASSERT_GT(cd->Title.Length, 0);
    // Checked in both directions: a compilation's artist starts with '#', and no other CD's does.
    // At counts from 1, and the artist is known not to be empty by now.
    ASSERT_EQ(cd->VariousArtists, cd->Artist.At(1) == '#');
    various |= cd->VariousArtists;
    no_code |= cd->Code == BlankCode;
    no_tracks |= tracks == 0;
    all_tracks |= tracks == MaxTracks;
    int lines = 0;
    for (const Text60& line : cd->Comment) lines += line.Length > 0;
    no_comment |= lines == 0;
    five_lines |= lines == 5;
    std::string texts = cd->Artist.Text() + cd->Title.Text();
    for (int t = 1; t <= tracks; ++t) {
      const TrackRecord& track = cd->Track(t);
      ASSERT_GE(track.Length, 0);
      ASSERT_LE(track.Length, 5999);
      no_time |= track.Length == 0;
      long_time |= track.Length >= 600;
      track_artist_empty |= cd->VariousArtists && track.Artist.Length == 0;
      ASSERT_TRUE(cd->VariousArtists || track.Artist.Length == 0);
      texts += track.Title.Text() + track.Artist.Text();
    }
    for (const Text60& line : cd->Comment) texts += line.Text();
    // Only the letters a to z are refused; digits, signs and other bytes pass.
    for (char c : texts) ASSERT_FALSE(c >= 'a' && c <= 'z') << texts;
  }
  EXPECT_TRUE(various && track_artist_empty && no_code && no_tracks && all_tracks && no_time &&
              long_time && no_comment && five_lines);
}

TEST_F(SampleTest, OldLayoutIsWhatTheUpgradeReads) {
  SampleOptions options;
  options.cds = 200;
  const SampleSummary summary = WriteOldCatalogue(files, options);
  const std::string index = fs.Contents("cd-index.dat");
  // Five bytes of signature, two of count, then four per CD: 807 bytes for 200 CDs.
  ASSERT_EQ(index.size(), 7u + 4 * 200);
  EXPECT_EQ(index.substr(0, 5), std::string("orb4\x02", 5));
  EXPECT_EQ(Word(index, 5, 2), 200u);
  const std::string data = fs.Contents("discorb.dat");
  size_t live = 0;
  auto cd = std::make_unique<CdRecord>();
  for (size_t k = 0; k < 200; ++k) {
    // Offsets start after the seven header bytes, so the second CD's is at 11.
    const uint32_t offset = Word(index, 7 + 4 * k, 4);
    EXPECT_EQ(offset, summary.index_offsets[k]);
    MakeSampleCd(options, summary.index_numbers[k], *cd);
    const std::string record = RecordOf(*cd, Layout::Version4);  // no lyrics flags
    EXPECT_EQ(data.substr(offset, record.size()), record);
    live += record.size();
  }
  // Any bytes beyond the sum of the indexed records belong to none of them.
  EXPECT_GT(data.size(), live);  // dead records too
  EXPECT_FALSE(fs.Exists("deleted.dat"));
  EXPECT_FALSE(fs.Exists("orb5.dat"));
}

TEST_F(SampleTest, FullDiskIsAnError) {
  fs.FailWritesAfter(500);
  SampleOptions options;
  EXPECT_THROW(WriteSampleCatalogue(files, options), SampleError);
  EXPECT_THROW(WriteOldCatalogue(files, options), SampleError);
  // Both calls left by an exception, so this shows that files open at that moment were closed on
  // the way out. What was already written is not checked.
  EXPECT_EQ(fs.OpenHandleCount(), 0);
}

}  // namespace
}  // namespace discorb
