// The capacity of the index: a catalogue of 80 CDs opens whole and, at the default capacity,
// takes no 81st; with a capacity of 100 it takes 20 more by each way a CD comes in (typed,
// merged, undeleted) and refuses the 101st. The browser keeps all 80 through a re-sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/catalogue/maint_fixture.h"

namespace discorb {
namespace {

constexpr std::string_view FullMessage = "Index is full, press any key to continue.";

class CapacityTest : public MaintTest {
 protected:
  // 80 CDs in the index, 21 deleted ones in "deleted.dat" and a merge catalogue of 21.
  void SetUpEighty(int capacity) {
    const std::vector<uint32_t> offsets = WriteManyCds(80, data);
    std::vector<uint32_t> deleted;
    for (int i = 1; i <= 21; ++i) deleted.push_back(data.Add(SimpleCd("DELETED " + TwoDigit(i), "T")));
    WriteFiles(data, offsets, &deleted);
    DataBuilder merge;
    std::vector<uint32_t> merge_offsets;
    for (int i = 1; i <= 21; ++i) merge_offsets.push_back(merge.Add(SimpleCd("MERGED " + TwoDigit(i), "T")));
    f.fs.AddFile("orb5.mrg", merge.bytes);
    f.fs.AddFile("orb5ndx.mrg", IndexBytes(2, merge_offsets));
    store().IndexCapacity = capacity;  // as the option or the variable sets it
    Start();
    ASSERT_EQ(store().Index.IndexCount, 80);
  }

  // One CD typed in, with one track.
  void TypeCd(int n) {
    Enter(Numbered("TYPED ", 100 + n));
    Enter("T");
    Enter();  // no code
    Enter("300");
    Enter("SONG");
    Enter();  // the second track's time ...
    Esc();    // ... and no name: no more tracks
    Esc();    // the comment as it is
    EnterNewCd(ed());
  }

  // Whether one more CD is refused as the index being full, leaving the files as they were.
  bool RefusesAnother(const std::function<void()>& another) {
    const std::string data_before = f.fs.Contents("orb5.dat");
    const std::string index_before = f.fs.Contents("orb5ndx.dat");
    const int count = store().Index.IndexCount;
    const int bells = f.terminal.BellCount();
    AnyKey();
    another();
    return MessageIs(FullMessage) && f.terminal.BellCount() == bells + 1 &&
           store().Index.IndexCount == count && f.fs.Contents("orb5.dat") == data_before &&
           f.fs.Contents("orb5ndx.dat") == index_before && f.terminal.Remaining() == 0;
  }

  DataBuilder data;
};

TEST_F(CapacityTest, AtTheDefaultCapacityEightyCdsTakeNoEightyFirst) {
  SetUpEighty(DefaultIndexCapacity);
  EXPECT_EQ(store().IndexCapacity, 80);
  EXPECT_TRUE(RefusesAnother([&] { EnterNewCd(ed()); }));
  EXPECT_TRUE(RefusesAnother([&] { MergeCatalogues(catalogue()); }));
  EXPECT_TRUE(RefusesAnother([&] { UndeleteCds(catalogue()); }));
}

TEST_F(CapacityTest, EightyCdsTakeTwentyTypedInAndNoMore) {
  SetUpEighty(100);
  for (int n = 1; n <= 20; ++n) TypeCd(n);
  EXPECT_EQ(store().Index.IndexCount, 100);
  EXPECT_EQ(IndexCount(f.fs.Contents("orb5ndx.dat")), 100);
  EXPECT_TRUE(RefusesAnother([&] { EnterNewCd(ed()); }));
}

TEST_F(CapacityTest, EightyCdsTakeTwentyMergedAndNoMore) {
  SetUpEighty(100);
  MergeCatalogues(catalogue());  // the first 20 of the 21
  EXPECT_EQ(store().Index.IndexCount, 100);
  EXPECT_EQ(IndexArtists().back(), "MERGED 20");
  EXPECT_EQ(IndexCount(f.fs.Contents("orb5ndx.dat")), 100);
  EXPECT_TRUE(RefusesAnother([&] { MergeCatalogues(catalogue()); }));
}

TEST_F(CapacityTest, EightyCdsTakeTwentyUndeletedAndNoMore) {
  SetUpEighty(100);
  for (int i = 1; i <= 20; ++i) Yes();
  AnyKey();  // the 21st meets a full index, which ends the walk
  UndeleteCds(catalogue());
  EXPECT_EQ(f.terminal.BellCount(), 1);
  EXPECT_EQ(f.terminal.Remaining(), 0u);
  EXPECT_EQ(store().Index.IndexCount, 100);
  EXPECT_EQ(IndexArtists().back(), "DELETED 20");
  EXPECT_EQ(IndexCount(f.fs.Contents("orb5ndx.dat")), 100);
  EXPECT_TRUE(RefusesAnother([&] { UndeleteCds(catalogue()); }));
}

// Loading keeps the 80; a re-sort (Tab) and leaving (Esc) write all 80 back.
TEST_F(CapacityTest, AnIndexOfEightyStaysEightyThroughTabAndEsc) {
  SetUpEighty(DefaultIndexCapacity);
  const std::vector<uint32_t> loaded = IndexOffsets(f.fs.Contents("orb5ndx.dat"));
  Key(Key::Tab, '\t');
  Key(Key::Esc, 0x1B);
  Browse();
  const std::string index = f.fs.Contents("orb5ndx.dat");
  EXPECT_EQ(IndexCount(index), -80);  // by title now
  std::vector<uint32_t> offsets = IndexOffsets(index);
  std::sort(offsets.begin(), offsets.end());
  EXPECT_EQ(offsets, loaded);
}

}  // namespace
}  // namespace discorb
