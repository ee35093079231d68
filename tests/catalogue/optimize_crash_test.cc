// Optimize against crashes: the run is cut off before each of its writes, flushes, renames
// and removals in turn, everything not yet on the disk is dropped (as a power cut would),
// and a fresh start must then find a whole catalogue, the old one or the new one, with
// every CD of the index and its tracks. The start after a crash is itself crashed at each
// of its steps too, and the start after that must still get it right.
#include <gtest/gtest.h>

#include <memory>

#include "tests/catalogue/maint_fixture.h"
#include "tests/dosfiles/crashing_file_system.h"
#include "toolkit/start_up.h"

namespace discorb {
namespace {

// One start of discorb on the file system.
struct Start {
  explicit Start(FileSystem& fs) : program(fs, terminal) {
    StartUp(program.tk, program.store, {}, false);
    state = LoadCatalogue(program.store);
    ApplyStoredScheme(program.tk, program.store);
  }
  TestBackend terminal;
  CatalogueParts program;
  CatalogueState state;
};

class OptimizeCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 6; ++i) {
      std::vector<TrackBytes> tracks;
      for (int t = 1; t <= i; ++t) tracks.push_back(Tr(60 * t, "TRACK " + std::to_string(t)));
      cds.push_back(SimpleCd("ARTIST " + std::to_string(i), "TITLE", tracks));
      data.Add(SimpleCd("DEAD " + std::to_string(i), "OLD COPY"));
      offsets.push_back(data.Add(cds.back()));
      deleted.push_back(data.Add(SimpleCd("GONE " + std::to_string(i), "DELETED")));
    }
    old_index = IndexBytes(2, offsets);
    std::vector<uint32_t> packed;
    for (const CdBytes& cd : cds) {
      packed.push_back(static_cast<uint32_t>(new_data.size()));
      new_data += RecordBytes(cd);
    }
    new_index = IndexBytes(2, packed);
  }

  void Fill(MemoryFileSystem& fs) {
    fs.AddFile("orb5.dat", data.bytes);
    fs.AddFile("orb5ndx.dat", old_index);
    fs.AddFile("deleted.dat", DeletedBytes(deleted));
    fs.AddFile("orb5.bak", "an older backup");
    fs.AddFile("orb5ndx.bak", "an older index backup");
  }

  // Runs Optimize (lyric links kept) on a started program; false when it crashed.
  static bool Optimize(Start& s) {
    s.terminal.Type("n");
    try {
      OptimizeDataFile(s.program.catalogue);
      return true;
    } catch (const Crash&) {
      return false;
    }
  }

  // The disk after Optimize crashed before its k-th step.
  std::unique_ptr<CrashingFileSystem> Crashed(int k) {
    auto fs = std::make_unique<CrashingFileSystem>();
    Fill(*fs);
    {
      Start s(*fs);
      fs->steps = 0;
      fs->crash_at = k;
      EXPECT_FALSE(Optimize(s));
    }
    fs->DropUnsyncedData();
    fs->steps = 0;
    return fs;
  }

  // A start after a crash finds a whole catalogue, old or new, with each CD and its tracks.
  void ExpectWholeCatalogue(CrashingFileSystem& fs) {
    Start s(fs);
    ASSERT_EQ(s.state, CatalogueState::CatalogueOpen);
    const std::string dat = fs.Contents("orb5.dat"), ndx = fs.Contents("orb5ndx.dat");
    const bool is_old = dat == data.bytes && ndx == old_index;
    const bool is_new = dat == new_data && ndx == new_index;
    ASSERT_TRUE(is_old || is_new) << "data " << dat.size() << " bytes, index " << ndx.size();
    for (const char* name : {"orb5.opt", "orb5.new", "orb5ndx.new"}) {
      EXPECT_FALSE(fs.Exists(name)) << name;
    }
    if (is_new) {
      EXPECT_FALSE(fs.Exists("deleted.dat"));
      EXPECT_EQ(fs.Contents("orb5.bak"), data.bytes);
      EXPECT_EQ(fs.Contents("orb5ndx.bak"), old_index);
    } else {
      EXPECT_EQ(fs.Contents("deleted.dat"), DeletedBytes(deleted));
    }
    Store& store = s.program.store;
    ASSERT_EQ(store.Index.IndexCount, static_cast<int16_t>(cds.size()));
    for (int k = 1; k <= store.Index.IndexCount; ++k) {
      ReadCdRecord(store, store.DataFileHandle, store.Index.Position(k));
      EXPECT_EQ(RecordBytes(cds[static_cast<size_t>(k - 1)]), EncodeCdRecord(store.Cd)) << k;
    }
  }

  DataBuilder data;
  std::vector<CdBytes> cds;
  std::vector<uint32_t> offsets, deleted;
  std::string old_index, new_data, new_index;
};

TEST_F(OptimizeCrashTest, EveryCrashLeavesAWholeCatalogue) {
  CrashingFileSystem reference;
  Fill(reference);
  int steps = 0;
  {
    Start s(reference);
    reference.steps = 0;
    ASSERT_TRUE(Optimize(s));
    steps = reference.steps;
  }
  ASSERT_EQ(reference.Contents("orb5.dat"), new_data);
  ASSERT_GT(steps, 15);  // writes, flushes, renames and removals

  for (int k = 0; k < steps; ++k) {
    SCOPED_TRACE("crashed before step " + std::to_string(k));
    // The start after the crash, crashed in turn at each of its own steps.
    for (int j = 0;; ++j) {
      SCOPED_TRACE("start crashed before its step " + std::to_string(j));
      std::unique_ptr<CrashingFileSystem> fs = Crashed(k);
      fs->crash_at = j;
      bool crashed = false;
      try {
        Start s(*fs);
      } catch (const Crash&) {
        crashed = true;
      }
      fs->DropUnsyncedData();
      fs->crash_at = -1;
      ExpectWholeCatalogue(*fs);
      if (!crashed) break;
    }
  }
}

}  // namespace
}  // namespace discorb
