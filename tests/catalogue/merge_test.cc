// Merge: the CDs of "orb5ndx.mrg"/"orb5.mrg" appended and added up to the capacity, and each
// way a merge index can be unusable.
#include <gtest/gtest.h>

#include "tests/catalogue/maint_fixture.h"

namespace discorb {
namespace {

class MergeTest : public MaintTest {
 protected:
  // This catalogue: `own` CDs. The merge catalogue: `merged` CDs "MERGED 01".., stored after
  // a dead record, listed in its index in reverse order of storage.
  void SetUpCatalogues(int own, int merged) {
    own_offsets = WriteManyCds(own, data);
    WriteFiles(data, own_offsets);
    merge.Add(SimpleCd("DEAD", "RECORD"));
    for (int i = 1; i <= merged; ++i) {
      merge_offsets.insert(merge_offsets.begin(),
                           merge.Add(SimpleCd("MERGED " + TwoDigit(i), "T", {Tr(30, "X")})));
    }
    f.fs.AddFile("orb5.mrg", merge.bytes);
  }
  void AddMergeIndex(std::string bytes) { f.fs.AddFile("orb5ndx.mrg", std::move(bytes)); }

  DataBuilder data, merge;
  std::vector<uint32_t> own_offsets, merge_offsets;
};

TEST_F(MergeTest, SeventyAndTenMakeSeventyFiveWithTheFirstFiveListed) {
  SetUpCatalogues(70, 10);
  AddMergeIndex(IndexBytes(3, merge_offsets));
  Start();
  MergeCatalogues(catalogue());

  ASSERT_EQ(store().Index.IndexCount, DefaultIndexCapacity);
  // The first five of the merge index are MERGED 10 .. 06; each is appended in that order.
  std::string expected_data = data.bytes;
  std::vector<uint32_t> offsets = own_offsets;
  for (int i = 10; i >= 6; --i) {
    offsets.push_back(static_cast<uint32_t>(expected_data.size()));
    expected_data += RecordBytes(SimpleCd("MERGED " + TwoDigit(i), "T", {Tr(30, "X")}));
  }
  EXPECT_EQ(f.fs.Contents("orb5.dat"), expected_data);
  // Sorted by artist: the merged CDs come after ARTIST ..., MERGED 06 first.
  std::vector<uint32_t> sorted(offsets.begin(), offsets.begin() + 70);
  for (int k = 74; k >= 70; --k) sorted.push_back(offsets[static_cast<size_t>(k)]);
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, sorted));
  EXPECT_EQ(IndexArtists()[70], "MERGED 06");
  EXPECT_EQ(f.fs.Contents("orb5.mrg"), merge.bytes);
  EXPECT_EQ(f.fs.Contents("orb5ndx.mrg"), IndexBytes(3, merge_offsets));
  EXPECT_TRUE(MessageIs("Please wait, merging catalogs."));
}

TEST_F(MergeTest, TheCountsSignDoesNotMatterAndACutIndexGivesItsWholeOffsets) {
  struct Case {
    const char* name;
    std::string index;
    int merged;
  };
  SetUpCatalogues(2, 4);
  const std::string by_title = IndexBytes(3, merge_offsets, false);
  // The count says 10; three whole offsets and two bytes of a fourth follow.
  const std::string cut = "orb5\x03" + Le16(10) + Le32(merge_offsets[0]) +
                          Le32(merge_offsets[1]) + Le32(merge_offsets[2]) + "\x01\x02";
  for (const Case& c : {Case{"negative count", by_title, 4}, Case{"cut after 3", cut, 3}}) {
    SCOPED_TRACE(c.name);
    f.fs.AddFile("orb5.dat", data.bytes);
    f.fs.AddFile("orb5ndx.dat", IndexBytes(2, own_offsets));
    Start();
    AddMergeIndex(c.index);
    MergeCatalogues(catalogue());
    EXPECT_EQ(store().Index.IndexCount, 2 + c.merged);
    // The merged CDs follow ARTIST 01 and 02, the first listed (MERGED 04) last.
    EXPECT_EQ(IndexArtists()[2], "MERGED " + TwoDigit(5 - c.merged));
    EXPECT_EQ(IndexArtists().back(), "MERGED 04");
    (void)CloseCatalogue(store());
  }
}

TEST_F(MergeTest, AnOffsetAtWhichNoCdStandsIsPassedOver) {
  SetUpCatalogues(2, 2);
  AddMergeIndex(IndexBytes(3, {merge_offsets[0], static_cast<uint32_t>(merge.bytes.size()),
                               merge_offsets[1]}));
  Start();
  MergeCatalogues(catalogue());
  EXPECT_EQ(IndexArtists(),
            (std::vector<std::string>{"ARTIST 01", "ARTIST 02", "MERGED 01", "MERGED 02"}));
  EXPECT_EQ(f.fs.Contents("orb5.dat").size(),
            data.bytes.size() + 2 * RecordBytes(SimpleCd("MERGED 01", "T", {Tr(30, "X")})).size());
}

TEST_F(MergeTest, UnusableMergeIndexesChangeNothing) {
  struct Case {
    const char* name;
    std::string index;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"short header", "orb", "Incompatible merge index, merge impossible. Press any key to continue."},
      {"not orb5", "orb4\x02\x01\x00\x00\x00\x00\x00",
       "Incompatible merge index, merge impossible. Press any key to continue."},
      {"count 0", std::string("orb5\x02\x00\x00", 7), "No cds to merge, press any key to continue."},
      {"no whole offset", std::string("orb5\x02\x02\x00\x01\x02", 9),
       "No cds to merge, press any key to continue."},
  };
  SetUpCatalogues(2, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    AddMergeIndex(c.index);
    AnyKey();
    MergeCatalogues(catalogue());
    EXPECT_TRUE(MessageIs(c.message));
    EXPECT_EQ(store().Index.IndexCount, 2);
    EXPECT_EQ(f.fs.Contents("orb5.dat"), data.bytes);
    EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, own_offsets));
    EXPECT_EQ(f.terminal.Remaining(), 0u);
    (void)CloseCatalogue(store());
  }
}

TEST_F(MergeTest, AMissingMergeFileIsNamed) {
  SetUpCatalogues(2, 1);
  Start();
  AnyKey();
  MergeCatalogues(catalogue());
  EXPECT_TRUE(MessageIs("File \"orb5ndx.mrg\" not found, press any key to continue."));

  AddMergeIndex(IndexBytes(3, merge_offsets));
  ASSERT_EQ(DeleteFile(f.program.files, "orb5.mrg"), Status::Ok);
  AnyKey();
  MergeCatalogues(catalogue());
  EXPECT_TRUE(MessageIs("File \"orb5.mrg\" not found, press any key to continue."));
  EXPECT_EQ(store().Index.IndexCount, 2);
  EXPECT_EQ(f.fs.OpenHandleCount(), 2);  // the data file and the lock: the merge index was closed
}

TEST_F(MergeTest, AFullIndexIsRefusedBeforeTheReadOnlyTest) {
  SetUpCatalogues(DefaultIndexCapacity, 1);
  AddMergeIndex(IndexBytes(3, merge_offsets));
  Start({"-l"});
  AnyKey();
  AnyKey();
  MergeCatalogues(catalogue());
  EXPECT_EQ(f.terminal.Remaining(), 0u);
  EXPECT_TRUE(MessageIs("Access denied. Press any key to continue."));
  EXPECT_EQ(store().Index.IndexCount, DefaultIndexCapacity);
}

// A full disk in the middle of a merge, or at the index after it, takes back every CD the
// merge appended: the files are as before, byte for byte, and so is the index in memory.
TEST_F(MergeTest, AFullDiskLeavesTheCatalogueAsItWas) {
  const size_t first_record = RecordBytes(SimpleCd("MERGED 03", "T", {Tr(30, "X")})).size();
  for (const uint64_t budget : {first_record + 3, 3 * first_record}) {
    SCOPED_TRACE(budget);
    f.fs.ClearFaults();
    SetUpCatalogues(2, 3);
    AddMergeIndex(IndexBytes(3, merge_offsets));
    Start();
    const std::string data_before = f.fs.Contents("orb5.dat");
    const std::string index_before = f.fs.Contents("orb5ndx.dat");
    f.fs.FailWritesAfter(budget);  // the second append fails, or the index after all three
    // The files are as before already while the message waits for its key: the program may
    // be killed or hung up there.
    EXPECT_THROW(MergeCatalogues(catalogue()), TestScriptRanDry);
    EXPECT_TRUE(MessageIs("File error, press any key to continue."));
    EXPECT_EQ(f.fs.Contents("orb5.dat"), data_before);
    EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), index_before);
    AnyKey();
    MergeCatalogues(catalogue());
    EXPECT_TRUE(MessageIs("File error, press any key to continue."));
    EXPECT_EQ(f.terminal.Remaining(), 0u);
    EXPECT_EQ(store().Index.IndexCount, 2);
    EXPECT_EQ(f.fs.Contents("orb5.dat"), data_before);
    EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), index_before);
    EXPECT_FALSE(f.fs.Exists("orb5ndx.tmp"));
    (void)CloseCatalogue(store());
  }
}

TEST_F(MergeTest, MergingTheSameFilesAgainAddsNothing) {
  SetUpCatalogues(2, 3);
  AddMergeIndex(IndexBytes(3, merge_offsets));
  Start();
  MergeCatalogues(catalogue());
  ASSERT_EQ(store().Index.IndexCount, 5);
  const std::string data_once = f.fs.Contents("orb5.dat");
  const std::string index_once = f.fs.Contents("orb5ndx.dat");
  AnyKey();
  MergeCatalogues(catalogue());
  EXPECT_TRUE(MessageIs("3 cds already in the catalogue were passed over, press any key to continue."));
  EXPECT_EQ(f.terminal.Remaining(), 0u);
  EXPECT_EQ(store().Index.IndexCount, 5);
  EXPECT_EQ(f.fs.Contents("orb5.dat"), data_once);
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), index_once);
}

// Near a full index, the CDs passed over leave their room to the ones listed after them:
// with room for two, two CDs the catalogue holds, then three new ones, the first two new
// ones come in and only the third is left out.
TEST_F(MergeTest, CdsPassedOverLeaveTheirRoomToTheNextListed) {
  SetUpCatalogues(DefaultIndexCapacity - 2, 0);
  const CdBytes held = SimpleCd("ARTIST 01", "TITLE");
  const CdBytes also_held = SimpleCd("ARTIST 02", "TITLE");
  std::vector<uint32_t> listed = {merge.Add(held), merge.Add(also_held)};
  for (int i = 1; i <= 3; ++i) listed.push_back(merge.Add(SimpleCd("NEW " + TwoDigit(i), "T")));
  f.fs.AddFile("orb5.mrg", merge.bytes);
  AddMergeIndex(IndexBytes(3, listed));
  Start();
  AnyKey();
  MergeCatalogues(catalogue());

  EXPECT_TRUE(MessageIs("2 cds already in the catalogue were passed over, press any key to continue."));
  ASSERT_EQ(store().Index.IndexCount, DefaultIndexCapacity);
  const std::vector<std::string> artists = IndexArtists();
  EXPECT_EQ(std::vector<std::string>(artists.end() - 2, artists.end()),
            (std::vector<std::string>{"NEW 01", "NEW 02"}));
  EXPECT_EQ(f.fs.Contents("orb5.dat"), data.bytes + RecordBytes(SimpleCd("NEW 01", "T")) +
                                           RecordBytes(SimpleCd("NEW 02", "T")));
}

// A merged CD that differs from one of the catalogue in any one thing is added; only the
// lyric flags do not count, and the same CD listed twice in the merge index comes in once.
TEST_F(MergeTest, OnlyACdAlikeInEveryFieldIsPassedOver) {
  CdBytes own = SimpleCd("#VARIOUS", "HITS", {Tr(61, "ONE"), Tr(62, "TWO")});
  own.code = "HIT1  ";
  own.tracks[0].artist = "SINGER";
  own.comment[2] = "SIGNED";
  struct Case {
    const char* name;
    void (*change)(CdBytes&);
    int added;
  };
  const Case cases[] = {
      {"the same but for a lyric flag", [](CdBytes& cd) { cd.tracks[1].lyrics = true; }, 0},
      {"another artist", [](CdBytes& cd) { cd.artist = "#VARIOUS 2"; }, 1},
      {"another title", [](CdBytes& cd) { cd.title = "HITS 2"; }, 1},
      {"another code", [](CdBytes& cd) { cd.code = "HIT2  "; }, 1},
      {"another comment", [](CdBytes& cd) { cd.comment[4] = "X"; }, 1},
      {"another track time", [](CdBytes& cd) { cd.tracks[1].seconds = 63; }, 1},
      {"another track title", [](CdBytes& cd) { cd.tracks[1].title = "TOO"; }, 1},
      {"another track artist", [](CdBytes& cd) { cd.tracks[0].artist = "BAND"; }, 1},
      {"a track more", [](CdBytes& cd) { cd.tracks.push_back(Tr(5, "THREE")); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataBuilder mine, theirs;
    WriteFiles(mine, {mine.Add(own)});
    CdBytes merged = own;
    c.change(merged);
    const uint32_t at = theirs.Add(merged);
    f.fs.AddFile("orb5.mrg", theirs.bytes);
    AddMergeIndex(IndexBytes(3, {at, at}));
    Start();
    AnyKey();
    MergeCatalogues(catalogue());
    EXPECT_EQ(store().Index.IndexCount, 1 + c.added);
    EXPECT_EQ(f.fs.Contents("orb5.dat"), mine.bytes + (c.added ? RecordBytes(merged) : ""));
    EXPECT_TRUE(MessageIs(c.added ? "1 cd already in the catalogue was passed over"
                                  : "2 cds already in the catalogue were passed over"));
    (void)store().DataFileHandle.Close();
  }
}

}  // namespace
}  // namespace discorb
