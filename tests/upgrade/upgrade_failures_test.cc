// What the upgrade does when it cannot do its job: the right line, exit status 1, an
// existing catalogue untouched and nothing of its own left behind; a kill or a power cut at
// any step, and a discorb started meanwhile; and damaged old files.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "tests/dosfiles/crashing_file_system.h"
#include "tests/upgrade/upgrade_fixture.h"

namespace discorb::upgrade_test {
namespace {

namespace M = UpgradeMessage;

const std::string Kept = "The catalogue that was here is kept as orb5.001 and orb5ndx.001.";

struct UpgradeFailureTest : UpgradeTest {
  std::string old_index, old_data;
  size_t new_data_size = 0;

  void SetUp() override {
    // Thirty old CDs, some of them compilations, with a dead copy between them.
    std::vector<CdBytes> cds;
    for (int n = 0; n < 31; ++n) {
      CdBytes cd;
      cd.artist = (n % 4 == 0 ? "#MIX " : "ARTIST ") + std::to_string(n);
      cd.title = "TITLE " + std::to_string(n);
      cd.code = "C" + std::to_string(100 + n) + "  ";
      for (int t = 1; t <= n % 12; ++t) {
        cd.tracks.push_back({t * 61, "TRACK " + std::to_string(t), "BY " + std::to_string(t), false});
      }
      cd.comment[0] = "COMMENT " + std::to_string(n);
      cds.push_back(cd);
    }
    const DataFileBytes data = DataFile(cds, Layout::Version4);
    std::vector<uint32_t> offsets = data.offsets;
    offsets.erase(offsets.begin() + 15);
    old_index = RawIndexBytes(std::string("orb4\x02", 5), static_cast<int>(offsets.size()), offsets);
    old_data = data.bytes;
    AddOld(old_index, old_data);
    // A first upgrade elsewhere tells how large the new data file becomes.
    UpgradeRun scratch(old_index, old_data);
    ASSERT_EQ(scratch.Upgrade(), 0);
    new_data_size = scratch.fs.Contents("orb5.dat").size();
    ASSERT_GT(new_data_size, 1000u);
    AddCatalogue(fs);
  }

  // The catalogue that an upgrade may replace only by a complete new one.
  static void AddCatalogue(MemoryFileSystem& dir) {
    dir.AddFile("orb5.dat", "OLD DATA");
    dir.AddFile("orb5ndx.dat", "OLD INDEX");
    dir.AddFile("deleted.dat", "DEAD");
  }

  void ExpectNothingChanged(const MemoryFileSystem& dir) {
    EXPECT_EQ(dir.Contents("orb5.dat"), "OLD DATA");
    EXPECT_EQ(dir.Contents("orb5ndx.dat"), "OLD INDEX");
    EXPECT_EQ(dir.Contents("deleted.dat"), "DEAD");
    // The old files are only read (or were not there).
    EXPECT_EQ(dir.Contents("cd-index.dat"), dir.Exists("cd-index.dat") ? old_index : "");
    EXPECT_EQ(dir.Contents("discorb.dat"), dir.Exists("discorb.dat") ? old_data : "");
    for (const char* name : {"orb5.new", "orb5ndx.new", "orb5.opt", "orb5.001", "orb5ndx.001"}) {
      EXPECT_FALSE(dir.Exists(name)) << name;
    }
    EXPECT_EQ(dir.OpenHandleCount(), 0);
  }
};

TEST_F(UpgradeFailureTest, EachFailureSaysWhatAndTouchesNothing) {
  struct Case {
    const char* name;
    std::function<void(MemoryFileSystem&, size_t new_data_size)> provoke;
    std::string output;
    std::string errors = "";
  };
  const std::string before = Lines({M::Banner, M::Upgrading});
  const std::string locked =
      "discorb-upgrade: the catalogue in this directory is open in another discorb\n"
      "(discorb, discorb-import or discorb-upgrade); nothing was changed. Try again\n"
      "when it has ended.\n";
  const Case cases[] = {
      {"old index missing", [](auto& dir, size_t) { dir.Remove("cd-index.dat"); }, Lines({M::Banner, M::BadIndex})},
      {"old index unreadable", [](auto& dir, size_t) { dir.FailNext("read", EIO, "cd-index.dat"); },
       Lines({M::Banner, M::BadIndex})},
      {"old data missing", [](auto& dir, size_t) { dir.Remove("discorb.dat"); }, Lines({M::Banner, M::CannotOpenOld})},
      {"new data file not created", [](auto& dir, size_t) { dir.FailNext("create", EACCES, "orb5.new"); },
       Lines({M::Banner, M::CannotCreate})},
      {"orb5.dat read-only", [](auto& dir, size_t) { dir.SetReadOnly("orb5.dat", true); },
       Lines({M::Banner, M::CannotCreate})},
      {"orb5ndx.dat read-only", [](auto& dir, size_t) { dir.SetReadOnly("orb5ndx.dat", true); },
       Lines({M::Banner, M::CannotCreate})},
      {"a discorb holds the catalogue's lock", [](auto& dir, size_t) { dir.HoldForeignLock("."); },
       Lines({M::Banner}), locked},
      {"the holder is known", [](auto& dir, size_t) {
         dir.HoldForeignLock(".", true, "discorb-import (process 4321)");
       },
       Lines({M::Banner}),
       "discorb-upgrade: the catalogue in this directory is open in discorb-import\n"
       "(process 4321); nothing was changed. Try again when it has ended.\n"},
      {"a discorb holds the data file's lock", [](auto& dir, size_t) { dir.HoldForeignLock("orb5.dat"); },
       Lines({M::Banner}), locked},
      {"... where only files open for writing lock (NFS)", [](auto& dir, size_t) {
         dir.LockOnlyFilesOpenForWriting();
         dir.HoldForeignLock("orb5.dat");
       },
       Lines({M::Banner}), locked},
      {"old data read error", [](auto& dir, size_t) { dir.FailNext("read", EIO, "discorb.dat"); },
       before + Lines({M::CannotReadOld})},
      {"disk full at once", [](auto& dir, size_t) { dir.FailWritesAfter(0); }, before + Lines({M::CannotWriteData})},
      {"disk full at the last byte of the data", [](auto& dir, size_t size) { dir.FailWritesAfter(size - 1); },
       before + Lines({M::CannotWriteData})},
      {"disk full in the index", [](auto& dir, size_t size) { dir.FailWritesAfter(size + 3); },
       before + Lines({M::CannotWriteIndex})},
      {"disk full in the marker", [](auto& dir, size_t size) { dir.FailWritesAfter(size + 7 + 4 * 30 + 3); },
       before + Lines({M::CannotReplace})},
      {"data not flushed", [](auto& dir, size_t) { dir.FailNext("sync", EIO, "orb5.new"); },
       before + Lines({M::CannotWriteData})},
      {"index not created", [](auto& dir, size_t) { dir.FailNext("create", EACCES, "orb5ndx.new"); },
       before + Lines({M::CannotWriteIndex})},
      {"index not flushed", [](auto& dir, size_t) { dir.FailNext("sync", EIO, "orb5ndx.new"); },
       before + Lines({M::CannotWriteIndex})},
      {"old data file not kept", [](auto& dir, size_t) { dir.FailNext("rename", EIO, "orb5.001"); },
       before + Lines({M::CannotReplace})},
      {"data file not renamed", [](auto& dir, size_t) { dir.FailNext("rename", EIO, "orb5.new"); },
       before + Lines({M::CannotReplace})},
      {"old index not kept", [](auto& dir, size_t) { dir.FailNext("rename", EIO, "orb5ndx.001"); },
       before + Lines({M::CannotReplace})},
      {"index not renamed", [](auto& dir, size_t) { dir.FailNext("rename", EIO, "orb5ndx.new"); },
       before + Lines({M::CannotReplace})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpgradeRun dir(old_index, old_data);
    AddCatalogue(dir.fs);
    c.provoke(dir.fs, new_data_size);
    EXPECT_EQ(dir.Replace(), 1);
    EXPECT_EQ(dir.Output(), c.output);
    EXPECT_EQ(dir.Errors(), c.errors);
    ExpectNothingChanged(dir.fs);
  }
}

TEST_F(UpgradeFailureTest, FullDiskLeavesNoCatalogueWhereThereWasNone) {
  ASSERT_EQ(fs.Remove("orb5.dat"), 0);
  ASSERT_EQ(fs.Remove("orb5ndx.dat"), 0);
  fs.FailWritesAfter(new_data_size / 2);
  EXPECT_EQ(Upgrade(), 1);
  EXPECT_EQ(fs.Paths(), (std::vector<std::string>{"cd-index.dat", "deleted.dat", "discorb.dat"}));
}

// A swap stopped earlier whose renames cannot be done now: the upgrade writes nothing of
// its own and says why, and the stopped swap's files stay for a later start to finish.
TEST_F(UpgradeFailureTest, ASwapStoppedEarlierThatCannotBeFinishedStopsTheUpgrade) {
  fs.AddFile("orb5.opt", "orb5.bak orb5ndx.bak\r\n");
  fs.AddFile("orb5ndx.new", IndexBytes(2, {}));
  fs.AddFile("orb5.new", "");
  fs.FailAlways("rename", EACCES);
  EXPECT_EQ(Replace(), 1);
  EXPECT_EQ(Errors(),
            "discorb-upgrade: the catalogue in this directory is in the middle of an\n"
            "Optimize or an upgrade that was stopped, whose files (orb5.opt) cannot be put\n"
            "in place; nothing more was changed. Check the permissions of the directory and\n"
            "its files.\n");
  EXPECT_EQ(fs.Paths(), (std::vector<std::string>{"cd-index.dat", "deleted.dat", "discorb.dat",
                                                   "orb5.dat", "orb5.new", "orb5.opt",
                                                   "orb5ndx.dat", "orb5ndx.new"}));
  EXPECT_EQ(fs.OpenHandleCount(), 0);
}

// The offsets in "deleted.dat" belong to the data file replaced. Should it not go, it is
// emptied (undelete finds nothing in it); should neither work, the upgrade does not claim
// success and says what is left to do.
TEST_F(UpgradeFailureTest, DeletedFileThatCannotBeRemovedIsEmptiedOrReported) {
  fs.FailNext("remove", EACCES, "deleted.dat");
  EXPECT_EQ(Replace(), 0);
  EXPECT_EQ(Output(), Lines({M::Banner, M::Upgrading, Kept, M::Complete}));
  EXPECT_TRUE(fs.Exists("deleted.dat"));
  EXPECT_EQ(fs.Contents("deleted.dat"), "");
  ExpectNewCatalogueReadsBack(fs);

  UpgradeRun stuck(old_index, old_data);
  AddCatalogue(stuck.fs);
  stuck.fs.FailNext("remove", EACCES, "deleted.dat");
  stuck.fs.FailNext("open", EACCES, "deleted.dat");
  EXPECT_EQ(stuck.Replace(), 1);
  EXPECT_EQ(stuck.Output(), Lines({M::Banner, M::Upgrading, M::CannotRemoveDeleted}));
  EXPECT_EQ(stuck.fs.Contents("deleted.dat"), "DEAD");
  ExpectNewCatalogueReadsBack(stuck.fs);  // the new catalogue is in place all the same
}

// A power cut, or a kill, before each step of an upgrade that replaces a catalogue, in turn:
// a start of discorb afterwards finds the old catalogue whole, or the complete new one with
// the old files kept, never a new name over unflushed bytes nor a pair half renamed.
TEST_F(UpgradeFailureTest, PowerCutOrKillAtAnyStepLeavesTheOldCatalogueOrTheNewOne) {
  UpgradeRun done(old_index, old_data);
  AddCatalogue(done.fs);
  ASSERT_EQ(done.Replace(), 0);
  const std::string new_data = done.fs.Contents("orb5.dat");
  const std::string new_index = done.fs.Contents("orb5ndx.dat");
  for (const bool power_cut : {true, false}) {
    bool finished = false;
    int renames_seen = 0;
    for (int step = 0; !finished; ++step) {
      SCOPED_TRACE((power_cut ? "power cut before step " : "kill before step ") + std::to_string(step));
      CrashingFileSystem dir;
      dir.AddFile(std::string(OldIndexFileName), old_index);
      dir.AddFile(std::string(OldDataFileName), old_data);
      AddCatalogue(dir);
      dir.crash_at = step;
      FileServices dir_files(dir);
      TestBackend cut_terminal;
      Console cut_console(cut_terminal);
      std::ostringstream errors;
      try {
        ASSERT_EQ(UpgradeCatalogue(dir_files, cut_console, UpgradeOptions{true}, errors), 0);
        finished = true;
      } catch (const Crash&) {
        renames_seen += dir.Log().size() > 0 && dir.Log().back().starts_with("rename");
      }
      // A kill loses nothing the process wrote; a power cut what was not flushed.
      if (power_cut) {
        dir.DropUnsyncedData();
      } else {
        dir.CloseAllHandles();
      }
      dir.ClearFaults();
      dir.crash_at = -1;
      FileServices start_files(dir);
      Store start(start_files);
      ASSERT_NE(LoadCatalogue(start), CatalogueState::CatalogueUnusable);
      EXPECT_EQ(CloseCatalogue(start), Status::Ok);
      const std::string data = dir.Contents("orb5.dat");
      const std::string index = dir.Contents("orb5ndx.dat");
      if (data == "OLD DATA") {
        EXPECT_EQ(index, "OLD INDEX");
        EXPECT_EQ(dir.Contents("deleted.dat"), "DEAD");
        EXPECT_FALSE(dir.Exists("orb5.001"));
      } else {
        EXPECT_EQ(data, new_data);
        EXPECT_EQ(index, new_index);
        EXPECT_EQ(dir.Contents("orb5.001"), "OLD DATA");
        EXPECT_EQ(dir.Contents("orb5ndx.001"), "OLD INDEX");
        EXPECT_FALSE(dir.Exists("deleted.dat"));
      }
      for (const char* name : {"orb5.new", "orb5ndx.new", "orb5.opt"}) {
        EXPECT_FALSE(dir.Exists(name)) << name;
      }
      if (finished) {
        EXPECT_EQ(data, new_data);  // a finished upgrade has reached the disk
      }
    }
    EXPECT_GE(renames_seen, 4);  // a cut before and after each rename was among them
  }
}

// A discorb started while the upgrade renames its files is refused, whichever rename it
// meets: the upgrade's lock is on the directory, which the renames do not move.
TEST_F(UpgradeFailureTest, ADiscorbStartedDuringTheSwapIsRefused) {
  struct RenameWatch : MemoryFileSystem {
    std::function<void()> before_rename;
    int Rename(const std::string& from, const std::string& to) override {
      before_rename();
      return MemoryFileSystem::Rename(from, to);
    }
  };
  RenameWatch dir;
  dir.AddFile(std::string(OldIndexFileName), old_index);
  dir.AddFile(std::string(OldDataFileName), old_data);
  AddCatalogue(dir);
  std::vector<CatalogueState> met;
  dir.before_rename = [&] {
    FileServices other_files(dir);
    Store other(other_files);
    met.push_back(LoadCatalogue(other));
    (void)CloseCatalogue(other);
  };
  FileServices dir_files(dir);
  TestBackend watch_terminal;
  Console watch_console(watch_terminal);
  std::ostringstream errors;
  ASSERT_EQ(UpgradeCatalogue(dir_files, watch_console, UpgradeOptions{true}, errors), 0);
  EXPECT_EQ(met, std::vector<CatalogueState>(4, CatalogueState::CatalogueLocked));
}

// Damaged old index files, each with the outcome it must have.
TEST_F(UpgradeTest, CorruptOldIndexTable) {
  const std::string data = RecordBytes("ABBA", "GOLD", "AB12  ", {{185, "WATERLOO", ""}}, {}, false);
  struct Case {
    const char* name;
    std::string index;
    bool converts;
  };
  const Case cases[] = {
      {"fifth byte 3", OldIndexBytes(1, {0}, std::string_view("orb4\x03", 5)), false},
      {"fifth byte 0", OldIndexBytes(1, {0}, std::string_view("orb4\x00", 5)), false},
      {"upper-case name", OldIndexBytes(1, {0}, std::string_view("ORB4\x02", 5)), false},
      {"a current index", OldIndexBytes(1, {0}, std::string_view("orb5\x02", 5)), false},
      {"count -32768", OldIndexBytes(INT16_MIN, {0, 0}), false},
      {"fewer offsets than counted", OldIndexBytes(3, {0, 0}), false},
      {"last offset cut", OldIndexBytes(2, {0, 0}).substr(0, 14), false},
      {"no count", std::string("orb4\x02", 5), false},
      {"count cut", std::string("orb4\x02\x01", 6), false},
      {"empty file", "", false},
      {"more offsets than counted", OldIndexBytes(1, {0, 77}), true},
      {"count -1", OldIndexBytes(-1, {0}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpgradeRun dir(c.index, data);
    if (c.converts) {
      EXPECT_EQ(dir.Upgrade(), 0);
      ExpectNewCatalogueReadsBack(dir.fs);
    } else {
      EXPECT_EQ(dir.Upgrade(), 1);
      EXPECT_EQ(dir.Output(), Lines({M::Banner, M::BadIndex}));
      EXPECT_EQ(dir.fs.Paths(), (std::vector<std::string>{"cd-index.dat", "discorb.dat"}));
    }
  }
}

// An old index cut anywhere short of its end is refused; an old data file cut anywhere, or
// with any one byte changed, still gives a catalogue that reads back exactly as written.
TEST_F(UpgradeTest, CutAndFlippedOldFiles) {
  const std::string first =
      RecordBytes("#MIX", "TAPE", "MX1   ", {{61, "ONE", "ANNA"}, {62, "TWO", ""}}, {"C1", "C2"}, false);
  const std::string second = RecordBytes("NILS HOLM", "SOLO", "HO2   ", {{100, "ALONE", ""}}, {}, false);
  const std::string third = RecordBytes("VERA DALE", "LAST", "      ", {}, {"", "", "", "", "FIVE"}, false);
  const std::string data = first + second + third;
  const auto at_second = static_cast<uint32_t>(first.size());
  const auto at_third = static_cast<uint32_t>(first.size() + second.size());
  const std::string index = OldIndexBytes(3, {at_second, 0, at_third});

  auto upgrade = [&](const std::string& old_index, const std::string& old_data) {
    UpgradeRun dir(old_index, old_data);
    const int status = dir.Upgrade();
    if (status == 0) ExpectNewCatalogueReadsBack(dir.fs);
    return status;
  };
  for (size_t cut = 0; cut < index.size(); ++cut) {
    ASSERT_EQ(upgrade(index.substr(0, cut), data), 1) << "index cut to " << cut;
  }
  for (size_t cut = 0; cut <= data.size(); ++cut) {
    SCOPED_TRACE("data cut to " + std::to_string(cut));
    ASSERT_EQ(upgrade(index, data.substr(0, cut)), 0);
  }
  for (size_t at = 0; at < data.size(); ++at) {
    SCOPED_TRACE("data byte flipped at " + std::to_string(at));
    std::string flipped = data;
    flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
    ASSERT_EQ(upgrade(index, flipped), 0);
  }
}

}  // namespace
}  // namespace discorb::upgrade_test
