// The conversion itself: what the new files hold, byte for byte, and what the program says.
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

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
// opens them all, and how the catalogue can grow, unless it holds the most it can.
TEST_F(UpgradeTest, ALargeOldIndexIsConvertedWhole) {
  for (const int cds : {75, 76, 4500, 32767}) {
    SCOPED_TRACE(cds);
    MemoryFileSystem dir;
    FileServices dir_files(dir);
    dir.AddFile("cd-index.dat", OldIndexBytes(-cds, std::vector<uint32_t>(static_cast<size_t>(cds), 0)));
    dir.AddFile("discorb.dat", AbbaOld);
    TestBackend out;
    Console out_console(out);
    std::ostringstream errors;
    ASSERT_EQ(UpgradeCatalogue(dir_files, out_console, UpgradeOptions{}, errors), 0) << errors.str();
    EXPECT_EQ(dir.Contents("orb5.dat").size(), static_cast<size_t>(cds) * AbbaNew.size());
    const std::string index = dir.Contents("orb5ndx.dat");
    ASSERT_EQ(index.size(), 7u + 4 * static_cast<size_t>(cds));
    EXPECT_EQ(index.substr(5, 2), Le16(-cds));
    EXPECT_EQ(index.substr(index.size() - 4), Le32(static_cast<uint32_t>((cds - 1) * AbbaNew.size())));
    std::string said = "Discorb data file Upgrade utility.\n\rUpgrading data file to v5.00 format.\n\r";
    if (cds > 75) {
      said += "The new catalogue holds " + std::to_string(cds) +
              " cds; discorb opens all of them.\n\r" +
              (cds < 32767
                   ? "To let it grow further, start discorb with --capacity N (N up to 32767).\n\r"
                   : "It holds as many cds as an index can count: it cannot grow further.\n\r");
    }
    EXPECT_EQ(out.StandardOutput(), said + "Upgrade complete\n\r");
  }
}

// --replace: the catalogue there is kept under numbered names that never replace a file, and
// the user is told which; its "deleted.dat" (offsets into the data file replaced) goes.
TEST_F(UpgradeTest, ReplaceKeepsTheCatalogueThereUnderFreeNames) {
  AddOld(OldIndexBytes(1, {0}), AbbaOld);
  fs.AddFile("orb5.dat", "OLD DATA");
  fs.AddFile("orb5ndx.dat", "OLD INDEX");
  fs.AddFile("deleted.dat", Le32(3));
  fs.AddFile("orb5.001", "TAKEN");  // a name taken by either file passes over the pair
  fs.AddFile("ORB5NDX.002", "TAKEN TOO");

  ASSERT_EQ(Replace(), 0);
  EXPECT_EQ(Output(), Lines({UpgradeMessage::Banner, UpgradeMessage::Upgrading,
                             "The catalogue that was here is kept as orb5.003 and orb5ndx.003.",
                             UpgradeMessage::Complete}));
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(fs.Contents("orb5.dat"), AbbaNew);
  EXPECT_EQ(fs.Contents("orb5ndx.dat").substr(0, 4), "orb5");
  EXPECT_EQ(fs.Contents("orb5.003"), "OLD DATA");
  EXPECT_EQ(fs.Contents("orb5ndx.003"), "OLD INDEX");
  EXPECT_EQ(fs.Contents("orb5.001"), "TAKEN");
  EXPECT_EQ(fs.Contents("ORB5NDX.002"), "TAKEN TOO");
  EXPECT_FALSE(fs.Exists("deleted.dat"));
  EXPECT_EQ(fs.Paths().size(), 8u);  // nothing else left behind
}

// A file system without locks (some network file systems, or a lock on a file opened only
// for reading) does not stop the upgrade: it goes on unguarded, as discorb does there.
TEST_F(UpgradeTest, WhereNothingCanBeLockedTheUpgradeGoesOn) {
  for (const char* op : {"lock", "lockdir"}) {
    SCOPED_TRACE(op);
    UpgradeRun run(OldIndexBytes(1, {0}), AbbaOld);
    run.fs.AddFile("orb5.dat", "OLD DATA");
    run.fs.AddFile("orb5ndx.dat", "OLD INDEX");
    run.fs.FailAlways(op, ENOLCK);
    ASSERT_EQ(run.Replace(), 0) << run.Output() << run.Errors();
    EXPECT_EQ(run.fs.Contents("orb5.dat"), AbbaNew);
    EXPECT_EQ(run.fs.Contents("orb5.001"), "OLD DATA");
    EXPECT_EQ(run.fs.Contents("orb5ndx.001"), "OLD INDEX");
  }
}

// A swap stopped earlier (an upgrade killed between its renames, an Optimize) is finished
// first, as a start of discorb finishes it, so that the catalogue kept is a whole one: not
// a new data file beside the old index, with the old data file under another number.
TEST_F(UpgradeTest, ASwapStoppedEarlierIsFinishedBeforeTheCatalogueIsKept) {
  const std::string earlier_data = RecordBytes("ZED", "ZERO", "Z1    ", {}, {}, true);
  const std::string earlier_index = IndexBytes(2, {0});
  const std::string first_index = IndexBytes(2, {0});  // of the first upgrade: ABBA at 0
  struct Case {
    const char* name;
    const char* marker;
    std::vector<std::string> paths;  // after the upgrade
  };
  const Case cases[] = {
      {"an upgrade", "orb5.001 orb5ndx.001\r\n",
       {"cd-index.dat", "discorb.dat", "orb5.001", "orb5.002", "orb5.dat", "orb5ndx.001",
        "orb5ndx.002", "orb5ndx.dat"}},
      {"an Optimize", "orb5.bak orb5ndx.bak\r\n",
       {"cd-index.dat", "discorb.dat", "orb5.001", "orb5.bak", "orb5.dat", "orb5ndx.001",
        "orb5ndx.bak", "orb5ndx.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpgradeRun run(OldIndexBytes(1, {0}), AbbaOld);
    // Stopped after the new data file took the catalogue's name, before the index did.
    const std::string kept_data = std::string(c.marker).substr(0, 8);
    run.fs.AddFile(kept_data, earlier_data);
    run.fs.AddFile("orb5.dat", AbbaNew);
    run.fs.AddFile("orb5ndx.dat", earlier_index);
    run.fs.AddFile("orb5ndx.new", first_index);
    run.fs.AddFile("orb5.opt", c.marker);
    ASSERT_EQ(run.Replace(), 0) << run.Errors();
    EXPECT_EQ(run.fs.Paths(), c.paths);
    // The earlier catalogue, whole under the names its swap chose; the one that swap made,
    // whole under the next free names; the new one in place.
    const std::string earlier = kept_data == "orb5.bak" ? "bak" : "001";
    const std::string replaced = kept_data == "orb5.bak" ? "001" : "002";
    EXPECT_EQ(run.fs.Contents("orb5." + earlier), earlier_data);
    EXPECT_EQ(run.fs.Contents("orb5ndx." + earlier), earlier_index);
    EXPECT_EQ(run.fs.Contents("orb5." + replaced), AbbaNew);
    EXPECT_EQ(run.fs.Contents("orb5ndx." + replaced), first_index);
    EXPECT_EQ(run.fs.Contents("orb5.dat"), AbbaNew);
  }
}

TEST_F(UpgradeTest, LyricFilesAreNeitherReadNorWritten) {
  AddOld(OldIndexBytes(1, {0}), AbbaOld);
  fs.AddDirectory("lyrics");
  fs.AddFile("lyrics/AB1201.lyr", "WATERLOO");
  ASSERT_EQ(Upgrade(), 0);
  EXPECT_EQ(fs.Contents("orb5.dat"), AbbaNew);  // the flag stays 0
  EXPECT_EQ(fs.Contents("lyrics/AB1201.lyr"), "WATERLOO");
}

// A second upgrade over the catalogue the first one made (and the CDs added since) changes
// nothing and says so, with the count of CDs and the way on; with --replace it makes the
// same files again and keeps the catalogue it replaces, each time under the next free names.
TEST_F(UpgradeTest, ASecondUpgradeIsRefusedUnlessItReplaces) {
  const std::string c = RecordBytes("C", "MIKE", "C3    ", {}, {"LINE"}, false);
  AddOld(OldIndexBytes(-2, {static_cast<uint32_t>(AbbaOld.size()), 0}), AbbaOld + c);
  ASSERT_EQ(Upgrade(), 0);
  const std::string data = fs.Contents("orb5.dat");
  const std::string index = fs.Contents("orb5ndx.dat");
  const std::string output = Output();
  fs.AddFile("deleted.dat", Le32(0));

  fs.ClearLog();
  EXPECT_EQ(Upgrade(), 1);
  EXPECT_EQ(Output(), output + Lines({UpgradeMessage::Banner}));
  EXPECT_EQ(Errors(),
            "discorb-upgrade: this directory already holds a catalogue of 2 CDs; nothing was\n"
            "changed. To replace it by the upgraded one, run \"discorb-upgrade --replace\",\n"
            "which first keeps the catalogue here as orb5.001 and orb5ndx.001.\n");
  EXPECT_TRUE(fs.Log().empty());
  EXPECT_EQ(fs.Paths(), (std::vector<std::string>{"cd-index.dat", "deleted.dat", "discorb.dat",
                                                   "orb5.dat", "orb5ndx.dat"}));

  for (const char* kept : {"001", "002"}) {
    SCOPED_TRACE(kept);
    ASSERT_EQ(Replace(), 0);
    EXPECT_EQ(fs.Contents("orb5.dat"), data);
    EXPECT_EQ(fs.Contents("orb5ndx.dat"), index);
    EXPECT_EQ(fs.Contents(std::string("orb5.") + kept), data);
    EXPECT_EQ(fs.Contents(std::string("orb5ndx.") + kept), index);
  }
  EXPECT_FALSE(fs.Exists("deleted.dat"));
}

// What stands under the catalogue's names before an upgrade: only an empty data file (a
// first start of discorb) or an index without offsets is no catalogue, and the upgrade
// replaces it without a word; anything that holds a CD is refused, with its count.
TEST_F(UpgradeTest, WhatCountsAsACatalogueAlreadyThere) {
  auto IndexBytesOf = [](int count, const std::vector<uint32_t>& offsets) {
    return RawIndexBytes(std::string("orb5\x02", 5), count, offsets);
  };
  const std::string two = RecordBytes("X", "ONE", "X1    ", {}, {}, true) +
                          RecordBytes("Y", "TWO", "Y1    ", {}, {}, true);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    int cds;  // -1: no catalogue
  };
  const Case cases[] = {
      {"an empty data file alone", {{"orb5.dat", ""}}, -1},
      {"an empty data file and an empty index", {{"orb5.dat", ""}, {"orb5ndx.dat", IndexBytesOf(0, {})}}, -1},
      {"an index without offsets alone", {{"orb5ndx.dat", IndexBytesOf(0, {})}}, -1},
      {"an unreadable index beside an empty data file", {{"orb5.dat", ""}, {"orb5ndx.dat", "orb"}}, -1},
      {"an index of three, no data file", {{"orb5ndx.dat", IndexBytesOf(3, {0, 0, 0})}}, 3},
      {"an index counting more than it holds", {{"orb5ndx.dat", IndexBytesOf(5, {0, 0})}, {"orb5.dat", two}}, 2},
      {"records without an index", {{"orb5.dat", two}}, 2},
      {"records beside an index without offsets (all deleted)", {{"orb5.dat", two}, {"orb5ndx.dat", IndexBytesOf(0, {})}}, 2},
      {"a data file that is no catalogue", {{"orb5.dat", "OLD DATA"}}, 1},
      {"capitals, as copied from DOS", {{"ORB5.DAT", two}, {"ORB5NDX.DAT", IndexBytesOf(-1, {0})}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpgradeRun dir(OldIndexBytes(1, {0}), AbbaOld);
    for (const auto& [name, bytes] : c.files) dir.fs.AddFile(name, bytes);
    if (c.cds < 0) {
      ASSERT_EQ(dir.Upgrade(), 0);
      EXPECT_EQ(dir.Errors(), "");
      EXPECT_EQ(dir.fs.Contents("orb5.dat"), AbbaNew);
      EXPECT_EQ(dir.fs.Paths(), (std::vector<std::string>{"cd-index.dat", "discorb.dat", "orb5.dat", "orb5ndx.dat"}));
    } else {
      EXPECT_EQ(dir.Upgrade(), 1);
      const std::string count = std::to_string(c.cds) + (c.cds == 1 ? " CD;" : " CDs;");
      EXPECT_NE(dir.Errors().find("already holds a catalogue of " + count), std::string::npos) << dir.Errors();
      for (const auto& [name, bytes] : c.files) EXPECT_EQ(dir.fs.Contents(name), bytes) << name;
      EXPECT_EQ(dir.fs.Paths().size(), 2 + c.files.size());
    }
  }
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
