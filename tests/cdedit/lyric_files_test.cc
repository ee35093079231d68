// The HasLyrics flags, with the lyrics directory in the in-memory
// file system, also as copied from a DOS disk in capitals.
#include "tests/cdedit/entry_fixture.h"
#include "tests/store/cd_bytes.h"

namespace discorb {
namespace {

class LyricFlagsTest : public CdEntryTest {
 protected:
  void SetUp() override {
    ClearCdRecord(store());
    store().Cd.Code = MakeCode("AB12");
    for (int t = 1; t <= 8; ++t) {
      store().Cd.Track(t).Title = Text60::From("T");
      store().Cd.Track(t).HasLyrics = true;  // as stored; the files decide now
    }
    store().Cd.Track(9).HasLyrics = true;  // a slot after the last track
    store().TrackCount = 8;
  }
  bool Flag(int t) { return store().Cd.Track(t).HasLyrics; }
};

TEST_F(LyricFlagsTest, FilesAreFoundWhateverTheirLetterCase) {
  f.fs.AddDirectory("LYRICS");
  f.fs.AddFile("LYRICS/AB1207.LYR", "la la\r\n");
  f.fs.AddFile("LYRICS/AB1203.OLD", "gone\r\n");  // the lyrics of a deleted track
  f.fs.AddFile("LYRICS/XY1201.LYR", "other cd\r\n");
  RefreshLyricFlags(ed());
  for (int t = 1; t <= 8; ++t) EXPECT_EQ(Flag(t), t == 7) << "track " << t;
  EXPECT_TRUE(Flag(9));
  EXPECT_TRUE(f.fs.Log().empty());
}

TEST_F(LyricFlagsTest, NoLyricsDirectoryMeansNoLyrics) {
  RefreshLyricFlags(ed());
  for (int t = 1; t <= 8; ++t) EXPECT_FALSE(Flag(t)) << "track " << t;
  EXPECT_TRUE(Flag(9));
  EXPECT_FALSE(f.fs.Exists("lyrics"));
}

}  // namespace
}  // namespace discorb
