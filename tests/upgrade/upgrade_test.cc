// The conversion itself: what the new files hold, byte for byte, and what the program says.
#include <gtest/gtest.h>

#include "store/store.h"
#include "tests/support/numbered.h"
#include "tests/upgrade/upgrade_fixture.h"

namespace discorb::upgrade_test {
namespace {

const std::string AbbaOld = RecordBytes("ABBA", "GOLD", "AB12  ", {{185, "WATERLOO", ""}, {0, "SOS", ""}},
                                        {"BOUGHT 1993"}, false);
const std::string AbbaNew = RecordBytes("ABBA", "GOLD", "AB12  ", {{185, "WATERLOO", ""}, {0, "SOS", ""}},
                                        {"BOUGHT 1993"}, true);

TEST_F(UpgradeTest, ConvertsOneCdAndSaysSoExactly) {
  AddOld(OldIndexBytes(1, {0}), AbbaOld);

  EXPECT_EQ(Upgrade(), 0);
  EXPECT_EQ(Output(), "Discorb data file Upgrade utility.\n\r"
                      "Upgrading data file to v5.00 format.\n\r"
                      "Upgrade complete\n\r");
  EXPECT_EQ(fs.Contents("orb5.dat"), AbbaNew);
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), std::string("orb5\x02\x01\x00", 7) + Le32(0));
  // The old files are only read, and nothing else is left in the directory.
  EXPECT_EQ(fs.Contents("cd-index.dat"), OldIndexBytes(1, {0}));
  EXPECT_EQ(fs.Contents("discorb.dat"), AbbaOld);
  EXPECT_EQ(fs.Paths(), (std::vector<std::string>{"cd-index.dat", "discorb.dat", "orb5.dat", "orb5ndx.dat"}));
  EXPECT_EQ(fs.OpenHandleCount(), 0);
}

TEST_F(UpgradeTest, TwoTrackCdGrowsByOneFlagBytePerTrack) {
  struct Case {
    const char* name;
    std::string artist;
    std::vector<OldTrack> tracks;
  };
  const Case cases[] = {
      {"ordinary", "NINA STONE", {{200, "ONE", ""}, {300, "TWO", ""}}},
      {"various artists", "#VARIOUS", {{200, "ONE", "ANNA BERG"}, {300, "TWO", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string old = RecordBytes(c.artist, "HITS", "NS7   ", c.tracks, {}, false);
    UpgradeRun dir(OldIndexBytes(1, {0}), old);
    ASSERT_EQ(dir.Upgrade(), 0);
    EXPECT_EQ(dir.fs.Contents("orb5.dat").size(), old.size() + 2);
    EXPECT_EQ(dir.fs.Contents("orb5.dat"), RecordBytes(c.artist, "HITS", "NS7   ", c.tracks, {}, true));
  }
}

TEST_F(UpgradeTest, IndexOrderedByTitleKeepsItsOrderAndSign) {
  const std::string a = RecordBytes("A", "ZULU", "A1    ", {}, {}, false);
  const std::string b = RecordBytes("B", "ALPHA", "B2    ", {{1, "X", ""}}, {}, false);
  const std::string c = RecordBytes("C", "MIKE", "C3    ", {}, {"LINE"}, false);
  // By title: ALPHA (b), MIKE (c), ZULU (a); an older copy of nothing lies at the start.
  const std::string dead = RecordBytes("DEAD", "OLD", "      ", {}, {}, false);
  const auto at_a = static_cast<uint32_t>(dead.size());
  const auto at_b = static_cast<uint32_t>(at_a + a.size());
  const auto at_c = static_cast<uint32_t>(at_b + b.size());
  AddOld(OldIndexBytes(-3, {at_b, at_c, at_a}), dead + a + b + c);

  ASSERT_EQ(Upgrade(), 0);
  const std::string new_b = RecordBytes("B", "ALPHA", "B2    ", {{1, "X", ""}}, {}, true);
  const std::string new_c = RecordBytes("C", "MIKE", "C3    ", {}, {"LINE"}, true);
  const std::string new_a = RecordBytes("A", "ZULU", "A1    ", {}, {}, true);
  EXPECT_EQ(fs.Contents("orb5.dat"), new_b + new_c + new_a);  // no dead space
  EXPECT_EQ(fs.Contents("orb5ndx.dat"),
            std::string("orb5\x02\xFD\xFF", 7) + Le32(0) +
                Le32(static_cast<uint32_t>(new_b.size())) +
                Le32(static_cast<uint32_t>(new_b.size() + new_c.size())));
}

TEST_F(UpgradeTest, OffsetWithNoCdGivesTheSixteenByteEmptyRecord) {
  // At the very end of the file and far beyond it; also a stored record with an empty artist.
  const std::string empty_artist = RecordBytes("", "LOST", "ZZ1   ", {}, {}, false);
  const auto end = static_cast<uint32_t>(AbbaOld.size() + empty_artist.size());
  AddOld(OldIndexBytes(4, {end, 0, 999999, static_cast<uint32_t>(AbbaOld.size())}),
         AbbaOld + empty_artist);

  ASSERT_EQ(Upgrade(), 0);
  ASSERT_EQ(EmptyRecord.size(), 16u);
  EXPECT_EQ(fs.Contents("orb5.dat"), EmptyRecord + AbbaNew + EmptyRecord + EmptyRecord);
  EXPECT_EQ(fs.Contents("orb5ndx.dat"),
            OldIndexBytes(4, {0, 16, static_cast<uint32_t>(16 + AbbaNew.size()),
                              static_cast<uint32_t>(32 + AbbaNew.size())},
                          std::string_view("orb5\x02", 5)));
}

TEST_F(UpgradeTest, CdWithNinetyNineTracksHasNoTerminator) {
  std::vector<OldTrack> tracks;
  for (int i = 1; i <= 99; ++i) tracks.push_back({static_cast<uint16_t>(i), Numbered("T", i), "P"});
  AddOld(OldIndexBytes(1, {0}), RecordBytes("#MANY", "LONG", "MA1   ", tracks, {"END"}, false) + AbbaOld);

  ASSERT_EQ(Upgrade(), 0);
  EXPECT_EQ(fs.Contents("orb5.dat"), RecordBytes("#MANY", "LONG", "MA1   ", tracks, {"END"}, true));
}

TEST_F(UpgradeTest, EmptyOldIndexGivesEmptyCatalogue) {
  AddOld(OldIndexBytes(0, {}), AbbaOld);
  ASSERT_EQ(Upgrade(), 0);
  EXPECT_EQ(fs.Contents("orb5.dat"), "");
  EXPECT_TRUE(fs.Exists("orb5.dat"));
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), std::string("orb5\x02\x00\x00", 7));
}

// Every offset of the old index is kept, and beyond 75 CDs the user is told that discorb
// opens them all.
TEST_F(UpgradeTest, ALargeOldIndexIsConvertedWhole) {
  for (const int cds : {75, 76, 4500, 32767}) {
    SCOPED_TRACE(cds);
    MemoryFileSystem dir;
    FileServices dir_files(dir);
    dir.AddFile("cd-index.dat", OldIndexBytes(-cds, std::vector<uint32_t>(static_cast<size_t>(cds), 0)));
    dir.AddFile("discorb.dat", AbbaOld);
    TestBackend out;
    Console out_console(out);
    ASSERT_EQ(UpgradeCatalogue(dir_files, out_console), 0);
    EXPECT_EQ(dir.Contents("orb5.dat").size(), static_cast<size_t>(cds) * AbbaNew.size());
    const std::string index = dir.Contents("orb5ndx.dat");
    ASSERT_EQ(index.size(), 7u + 4 * static_cast<size_t>(cds));
    EXPECT_EQ(index.substr(5, 2), Le16(-cds));
    EXPECT_EQ(index.substr(index.size() - 4), Le32(static_cast<uint32_t>((cds - 1) * AbbaNew.size())));
    std::string said = "Discorb data file Upgrade utility.\n\rUpgrading data file to v5.00 format.\n\r";
    if (cds > 75) {
      said += "The new catalogue holds " + std::to_string(cds) +
              " cds; discorb opens all of them.\n\r"
              "To let it grow further, start discorb with --capacity N (N up to 32767).\n\r";
    }
    EXPECT_EQ(out.StandardOutput(), said + "Upgrade complete\n\r");
  }
}

TEST_F(UpgradeTest, ReplacesAnExistingCatalogueAndItsDeletedList) {
  AddOld(OldIndexBytes(1, {0}), AbbaOld);
  fs.AddFile("orb5.dat", "OLD DATA");
  fs.AddFile("orb5ndx.dat", "OLD INDEX");
  fs.AddFile("deleted.dat", Le32(3));  // pointed into the data file replaced

  ASSERT_EQ(Upgrade(), 0);
  EXPECT_EQ(fs.Contents("orb5.dat"), AbbaNew);
  EXPECT_EQ(fs.Contents("orb5ndx.dat").substr(0, 4), "orb5");
  EXPECT_FALSE(fs.Exists("deleted.dat"));
}

TEST_F(UpgradeTest, LyricFilesAreNeitherReadNorWritten) {
  AddOld(OldIndexBytes(1, {0}), AbbaOld);
  fs.AddDirectory("lyrics");
  fs.AddFile("lyrics/AB1201.lyr", "WATERLOO");
  ASSERT_EQ(Upgrade(), 0);
  EXPECT_EQ(fs.Contents("orb5.dat"), AbbaNew);  // the flag stays 0
  EXPECT_EQ(fs.Contents("lyrics/AB1201.lyr"), "WATERLOO");
}

TEST_F(UpgradeTest, RunningTwiceGivesTheSameFiles) {
  const std::string c = RecordBytes("C", "MIKE", "C3    ", {}, {"LINE"}, false);
  AddOld(OldIndexBytes(-2, {static_cast<uint32_t>(AbbaOld.size()), 0}), AbbaOld + c);
  ASSERT_EQ(Upgrade(), 0);
  const std::string data = fs.Contents("orb5.dat");
  const std::string index = fs.Contents("orb5ndx.dat");
  const std::string output = Output();

  ASSERT_EQ(Upgrade(), 0);
  EXPECT_EQ(fs.Contents("orb5.dat"), data);
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), index);
  EXPECT_EQ(Output(), output + output);
}

// Damaged old records are read as far as they go, the way discorb reads its own records.
TEST_F(UpgradeTest, DamagedOldRecordsAreReadAsFarAsTheyGo) {
  struct Case {
    const char* name;
    std::string old_data;
    std::string expected;
  };
  const std::string long_title(70, 'X');
  const Case cases[] = {
      {"cut inside the title", AbbaOld.substr(0, 7),
       // The title keeps its length; the characters that never came stay blank.
       RecordBytes("ABBA", "G   ", "      ", {}, {}, true)},
      {"cut after the code", AbbaOld.substr(0, 16), RecordBytes("ABBA", "GOLD", "AB12  ", {}, {}, true)},
      {"text longer than 60", Counted("ABBA") + std::string(1, 70) + long_title + "AB12  " +
                                  std::string(3, '\0') + std::string(5, '\0'),
       RecordBytes("ABBA", std::string(60, 'X'), "AB12  ", {}, {}, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpgradeRun dir(OldIndexBytes(1, {0}), c.old_data);
    ASSERT_EQ(dir.Upgrade(), 0);
    EXPECT_EQ(dir.fs.Contents("orb5.dat"), c.expected);
  }
}

}  // namespace
}  // namespace discorb::upgrade_test
