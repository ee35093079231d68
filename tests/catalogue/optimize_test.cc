// Optimize: the new data file holds exactly the index's records back to back, the old files
// become the backups, "deleted.dat" goes, the lyric flags follow the answer, and every step
// that fails leaves the catalogue as it was, with the message that says so.
#include <gtest/gtest.h>

#include <cerrno>

#include "store/optimize_files.h"
#include "tests/catalogue/maint_fixture.h"

namespace discorb {
namespace {

class OptimizeTest : public MaintTest {
 protected:
  // An older copy of BRAVO, ALPHA, a deleted CHARLIE, then BRAVO as changed. ALPHA's first
  // track is flagged with lyrics whose file is gone; its second has a file but no flag.
  void SetUp() override {
    alpha = SimpleCd("ALPHA", "FIRST", {Tr(100, "A ONE", true), Tr(110, "A TWO")});
    alpha.code = "AB12  ";
    bravo = SimpleCd("BRAVO", "NEW", {Tr(200, "B ONE")});
    data.Add(SimpleCd("BRAVO", "OLD"));
    a = data.Add(alpha);
    c = data.Add(SimpleCd("CHARLIE", "DELETED"));
    b = data.Add(bravo);
    std::vector<uint32_t> deleted{c};
    WriteFiles(data, {a, b}, &deleted);
    old_index = IndexBytes(2, {a, b});
    f.fs.AddFile("lyrics/AB1202.lyr", "words\r\n");
    Start();
  }

  // The files a rewrite leaves, given the records in the order of the index.
  std::string NewData(const std::vector<CdBytes>& cds) {
    std::string out;
    for (const CdBytes& cd : cds) out += RecordBytes(cd);
    return out;
  }

  // True when another handle can take the lock on "orb5.dat".
  bool DataFileUnlocked() {
    HostHandle h = -1;
    if (f.fs.Open("orb5.dat", false, &h) != 0) return true;
    const bool unlocked = f.fs.Lock(h) == 0;
    f.fs.Close(h);
    return unlocked;
  }

  void ExpectCatalogueAsBefore() {
    EXPECT_EQ(f.fs.Contents("orb5.dat"), data.bytes);
    EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), old_index);
    EXPECT_EQ(f.fs.Contents("deleted.dat"), DeletedBytes({c}));
    for (const char* name : {"orb5.new", "orb5ndx.new", "orb5.opt"}) {
      EXPECT_FALSE(f.fs.Exists(name)) << name;
    }
    EXPECT_EQ(store().Index.Position(1), a);
    EXPECT_EQ(store().Index.Position(2), b);
    // The open data file is still the old one, and still locked.
    ReadCdRecord(store(), store().DataFileHandle, b);
    EXPECT_EQ(store().Cd.Title.Text(), "NEW");
    EXPECT_FALSE(DataFileUnlocked());
  }

  DataBuilder data;
  CdBytes alpha, bravo;
  uint32_t a = 0, b = 0, c = 0;
  std::string old_index;
};

TEST_F(OptimizeTest, LeavesTheIndexRecordsBackToBackAndTheOldFilesAsBackups) {
  No();  // lyric links as they are
  OptimizeDataFile(catalogue());

  const std::string new_data = NewData({alpha, bravo});
  const auto b_new = static_cast<uint32_t>(RecordBytes(alpha).size());
  EXPECT_EQ(f.fs.Contents("orb5.dat"), new_data);
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, {0, b_new}));
  EXPECT_EQ(f.fs.Contents("orb5.bak"), data.bytes);
  EXPECT_EQ(f.fs.Contents("orb5ndx.bak"), old_index);
  EXPECT_EQ(f.fs.Paths(), (std::vector<std::string>{"lyrics/AB1202.lyr", "orb5.bak", "orb5.dat",
                                                     "orb5ndx.bak", "orb5ndx.dat"}));
  EXPECT_TRUE(MessageIs("Optimizing database"));
  EXPECT_EQ(store().Index.Position(2), b_new);
  // The open data file is the new one, and it holds the lock.
  ReadCdRecord(store(), store().DataFileHandle, b_new);
  EXPECT_EQ(store().Cd.Title.Text(), "NEW");
  EXPECT_FALSE(DataFileUnlocked());
  EXPECT_EQ(f.fs.OpenHandleCount(), 2);  // the data file and the catalogue lock

  // Nothing deleted before can come back.
  AnyKey();
  UndeleteCds(catalogue());
  EXPECT_TRUE(MessageIs("No cds to undelete, press any key to continue."));

  // A second run replaces both backups with what the first one wrote.
  const std::string first_index = f.fs.Contents("orb5ndx.dat");
  No();
  OptimizeDataFile(catalogue());
  EXPECT_EQ(f.fs.Contents("orb5.bak"), new_data);
  EXPECT_EQ(f.fs.Contents("orb5ndx.bak"), first_index);
  EXPECT_EQ(f.fs.Contents("orb5.dat"), new_data);
}

TEST_F(OptimizeTest, TheAnswerDecidesWhetherLyricFlagsAreRefreshed) {
  Yes();
  OptimizeDataFile(catalogue());
  CdBytes refreshed = alpha;
  refreshed.tracks[0].lyrics = false;  // its file is gone
  refreshed.tracks[1].lyrics = true;   // its file is there
  EXPECT_EQ(f.fs.Contents("orb5.dat"), NewData({refreshed, bravo}));
}

// The lyric flags of a whole catalogue come from one listing of the lyrics directory (here
// in capitals, as copied from a DOS disk), not one for each of its 120 tracks: only a name
// that is there is looked up by itself (listing the directory again when its capitals
// differ). A name of any letter case counts, a directory of a lyric file's name does not.
class OptimizeLinksTest : public MaintTest {};

TEST_F(OptimizeLinksTest, EveryCdIsLookedUpInOneListing) {
  std::vector<CdBytes> cds;
  for (int i = 1; i <= 40; ++i) {
    CdBytes cd = SimpleCd("ARTIST " + TwoDigit(i), "TITLE", {Tr(60, "A", true), Tr(60, "B"), Tr(60, "C")});
    cd.code = "C000" + TwoDigit(i);
    cds.push_back(cd);
  }
  WriteCatalogue(cds);
  f.fs.AddDirectory("LYRICS");
  f.fs.AddFile("LYRICS/C0000102.LYR", "words\r\n");
  f.fs.AddFile("LYRICS/c0000203.lyr", "words\r\n");
  f.fs.AddDirectory("LYRICS/C0000301.LYR");
  Start();
  Yes();
  OptimizeDataFile(catalogue());
  EXPECT_EQ(f.fs.ListingsOf("LYRICS"), 1 + 3);
  std::vector<std::string> flagged;
  Store& s = store();
  for (int k = 1; k <= s.Index.IndexCount; ++k) {
    ReadCdRecord(s, s.DataFileHandle, s.Index.Position(k));
    for (int n = 1; n <= s.TrackCount; ++n) {
      if (s.Cd.Track(n).HasLyrics) flagged.push_back(LyricFileName(n, s.Cd.Code, "lyr"));
    }
  }
  EXPECT_EQ(flagged, (std::vector<std::string>{"lyrics\\C0000102.lyr", "lyrics\\C0000203.lyr"}));
}

TEST_F(OptimizeLinksTest, WithoutALyricsDirectoryEveryMarkGoesOffInOneListing) {
  std::vector<CdBytes> cds;
  for (int i = 1; i <= 40; ++i) {
    CdBytes cd = SimpleCd("ARTIST " + TwoDigit(i), "TITLE", {Tr(60, "A", true), Tr(60, "B", true)});
    cd.code = "C000" + TwoDigit(i);
    cds.push_back(cd);
  }
  WriteCatalogue(cds);
  Start();
  // Updating the links costs at most one listing more than an Optimize that keeps them
  // (the first Optimize, here the one keeping them, lists the most).
  No();
  const int before_keeping = f.fs.ListingsOf(".");
  OptimizeDataFile(catalogue());
  const int keeping = f.fs.ListingsOf(".") - before_keeping;
  Yes();
  const int before_updating = f.fs.ListingsOf(".");
  OptimizeDataFile(catalogue());
  EXPECT_LE(f.fs.ListingsOf(".") - before_updating, keeping + 1);
  Store& s = store();
  for (int k = 1; k <= s.Index.IndexCount; ++k) {
    ReadCdRecord(s, s.DataFileHandle, s.Index.Position(k));
    for (int n = 1; n <= s.TrackCount; ++n) EXPECT_FALSE(s.Cd.Track(n).HasLyrics) << k << "/" << n;
  }
}

TEST_F(OptimizeTest, NoFlagsCopiedAsTheyWere) {
  No();
  OptimizeDataFile(catalogue());
  EXPECT_EQ(f.fs.Contents("orb5.dat").substr(0, RecordBytes(alpha).size()), RecordBytes(alpha));
}

// An entry of a damaged index that points past the end holds no CD: the rewrite drops it
// rather than write a record with an empty artist, which would end a later rebuild there.
TEST_F(OptimizeTest, AnEntryPointingAtNoCdIsDropped) {
  f.fs.AddFile("orb5ndx.dat", IndexBytes(2, {a, static_cast<uint32_t>(data.bytes.size() + 9), b}));
  (void)CloseCatalogue(store());
  Start();
  ASSERT_EQ(store().Index.IndexCount, 3);
  No();
  OptimizeDataFile(catalogue());
  EXPECT_EQ(f.fs.Contents("orb5.dat"), NewData({alpha, bravo}));
  const auto b_new = static_cast<uint32_t>(RecordBytes(alpha).size());
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, {0, b_new}));
  EXPECT_EQ(IndexArtists(), (std::vector<std::string>{"ALPHA", "BRAVO"}));
  EXPECT_EQ(store().Index.Position(2), b_new);
}

TEST_F(OptimizeTest, AnEmptyIndexOrReadOnlyModeDoNothing) {
  // Both tests are made, in this order.
  store().Index.Resize(0);
  store().ReadOnlyMode = true;
  AnyKey();
  AnyKey();
  const int bells = f.terminal.BellCount();
  OptimizeDataFile(catalogue());
  EXPECT_EQ(f.terminal.BellCount(), bells + 2);
  EXPECT_TRUE(MessageIs("Access denied. Press any key to continue."));
  EXPECT_EQ(f.terminal.Remaining(), 0u);
  EXPECT_FALSE(f.fs.Exists("orb5.bak"));
}

struct Failure {
  const char* name;
  const char* op;
  const char* path;
  int error;
  const char* message;  // every one waits for a key
};

constexpr const char* Backup = "Backup not created due to error, press any key to continue.";
constexpr const char* Create =
    "Cannot create new data file, restoring from backup. Press any key to continue.";
constexpr const char* Write =
    "Cannot write new data file, restoring from backup. Press any key to continue.";

class OptimizeFailureTest : public OptimizeTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(OptimizeFailureTest, LeavesTheCatalogueAsItWas) {
  const Failure& failure = GetParam();
  f.fs.AddFile("orb5.bak", "an older backup");
  f.fs.AddFile("orb5ndx.bak", "an older index backup");
  if (std::string(failure.op) == "full") {
    // The disk fills `error` bytes after (or before) the end of the new data file.
    const auto room = static_cast<int64_t>(NewData({alpha, bravo}).size()) + failure.error;
    f.fs.FailWritesAfter(static_cast<uint64_t>(room));
  } else {
    f.fs.FailNext(failure.op, failure.error, failure.path);
  }
  No();
  AnyKey();
  const int bells = f.terminal.BellCount();
  OptimizeDataFile(catalogue());
  EXPECT_TRUE(MessageIs(failure.message)) << Message();
  EXPECT_EQ(f.terminal.BellCount(), bells + 1);
  EXPECT_EQ(f.terminal.Remaining(), 0u);
  f.fs.ClearFaults();
  ExpectCatalogueAsBefore();

  // And a later run goes through.
  No();
  OptimizeDataFile(catalogue());
  EXPECT_EQ(f.fs.Contents("orb5.dat"), NewData({alpha, bravo}));
  EXPECT_EQ(f.fs.Contents("orb5.bak"), data.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, OptimizeFailureTest,
    ::testing::Values(
        Failure{"OldDataBackupNotRemoved", "remove", "orb5.bak", EACCES, Backup},
        Failure{"OldIndexBackupNotRemoved", "remove", "orb5ndx.bak", EACCES, Backup},
        Failure{"NewDataFileNotCreated", "create", "orb5.new", EACCES, Create},
        Failure{"NewDataFileWriteFails", "write", "orb5.new", EIO, Write},
        Failure{"NewDataFileFlushFails", "sync", "orb5.new", EIO, Write},
        Failure{"NewIndexNotCreated", "create", "orb5ndx.new", EACCES, Write},
        Failure{"NewIndexWriteFails", "write", "orb5ndx.new", ENOSPC, Write},
        Failure{"DirectoryFlushFails", "syncdir", "", EIO, Write},
        Failure{"MarkerNotCreated", "create", "orb5.opt", EACCES, Write},
        Failure{"MarkerFlushFails", "sync", "orb5.opt", EIO, Write},
        Failure{"DiskFullInTheDataFile", "full", "", -10, Write},
        Failure{"DiskFullInTheIndex", "full", "", 3, Write},
        Failure{"DiskFullInTheMarker", "full", "", 11 + 4 * 2 + 5, Write},
        Failure{"DataFileNotBackedUp", "rename", "orb5.dat", EACCES, Backup},
        Failure{"IndexFileNotBackedUp", "rename", "orb5ndx.dat", EACCES, Backup},
        Failure{"NewDataFileNotPlaced", "rename", "orb5.new", EACCES, Create},
        Failure{"NewIndexNotPlaced", "rename", "orb5ndx.new", EIO, Create}),
    [](const ::testing::TestParamInfo<Failure>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace discorb
