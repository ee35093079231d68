// What a start does about a swap of the catalogue's files (Optimize, the upgrade) that did
// not finish: with the marker, the new files are put in place unless another discorb holds
// the marker, or the old files are put back when the new ones are not whole; without it,
// new files left behind are removed once the catalogue is locked; in read-only mode nothing
// is touched.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "store/file_swap.h"
#include "tests/store/store_fixture.h"

namespace discorb {
namespace {

CdBytes Cd(const std::string& artist) {
  CdBytes cd;
  cd.artist = artist;
  cd.title = "T";
  return cd;
}

class OptimizeRecoveryTest : public StoreFixture {
 protected:
  // The old catalogue of one CD, and the new files of a rewrite of it.
  void SetUp() override {
    old_data = RecordBytes(Cd("OLD DEAD")) + RecordBytes(Cd("ALPHA"));
    old_index = IndexBytes(2, {static_cast<uint32_t>(RecordBytes(Cd("OLD DEAD")).size())});
    new_data = RecordBytes(Cd("ALPHA"));
    new_index = IndexBytes(2, {0});
    fs.AddFile("orb5.dat", old_data);
    fs.AddFile("orb5ndx.dat", old_index);
    fs.AddFile("deleted.dat", DeletedBytes({0}));
    fs.AddFile("orb5.new", new_data);
    fs.AddFile("orb5ndx.new", new_index);
  }
  // The fixture's files, as SetUp left them, in another directory.
  void CopyInto(MemoryFileSystem& dir) const {
    for (const std::string& path : fs.Paths()) dir.AddFile(path, fs.Contents(path));
  }
  std::string old_data, old_index, new_data, new_index;
};

TEST_F(OptimizeRecoveryTest, TheMarkerGetsTheNewFilesPutInPlace) {
  fs.AddFile("orb5.opt", "orb5.bak orb5ndx.bak\r\n");
  EXPECT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  EXPECT_EQ(fs.Paths(), (std::vector<std::string>{"orb5.bak", "orb5.dat", "orb5ndx.bak",
                                                   "orb5ndx.dat"}));
  EXPECT_EQ(fs.Contents("orb5.dat"), new_data);
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), new_index);
  EXPECT_EQ(fs.Contents("orb5.bak"), old_data);
  EXPECT_EQ(fs.Contents("orb5ndx.bak"), old_index);
  EXPECT_EQ(Artists(), (std::vector<std::string>{"ALPHA"}));
}

// A marker without its text was created and the swap stopped before it was written: the
// swap was not decided, no rename made; the catalogue stays the old one.
TEST_F(OptimizeRecoveryTest, AMarkerNotYetWrittenDecidesNothing) {
  fs.AddFile("orb5.opt", "");
  EXPECT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  EXPECT_EQ(fs.Paths(), (std::vector<std::string>{"deleted.dat", "orb5.dat", "orb5ndx.dat"}));
  EXPECT_EQ(fs.Contents("orb5.dat"), old_data);
  EXPECT_EQ(Artists(), (std::vector<std::string>{"ALPHA"}));
}

TEST_F(OptimizeRecoveryTest, AMarkerHeldByAnotherDiscorbMeansTheCatalogueIsLocked) {
  fs.AddFile("orb5.opt", "orb5.bak orb5ndx.bak\r\n");
  fs.HoldForeignLock("orb5.opt");
  fs.ClearLog();
  EXPECT_EQ(LoadCatalogue(store), CatalogueState::CatalogueLocked);
  EXPECT_TRUE(fs.Log().empty());
  EXPECT_EQ(fs.OpenHandleCount(), 0);
}

TEST_F(OptimizeRecoveryTest, RenamesThatCannotBeDoneLeaveTheCatalogueUnusable) {
  fs.AddFile("orb5.opt", "orb5.bak orb5ndx.bak\r\n");
  fs.FailAlways("rename", EACCES);
  EXPECT_EQ(LoadCatalogue(store), CatalogueState::CatalogueUnusable);
  EXPECT_TRUE(fs.Exists("orb5.opt"));  // the next start tries again
  EXPECT_EQ(fs.OpenHandleCount(), 0);
}

// A marker that says nothing sure of how far its swap went leaves the files alone: one that
// cannot be read keeps the catalogue closed until it can, and one longer than any marker
// written counts as finished (a marker is short, and an unfinished one shorter still).
// Taken for unfinished, either would remove "orb5ndx.new" after the data file's renames.
TEST_F(OptimizeRecoveryTest, AMarkerThatCannotBeReadWhollyIsNotTakenForUnfinished) {
  fs.Rename("orb5.dat", "orb5.bak");
  fs.Rename("orb5.new", "orb5.dat");

  Catalogue unreadable;
  CopyInto(unreadable.fs);
  unreadable.fs.AddFile("orb5.opt", "orb5.bak orb5ndx.bak\r\n");
  unreadable.fs.FailNext("read", EIO, "orb5.opt");
  EXPECT_EQ(LoadCatalogue(unreadable.store), CatalogueState::CatalogueUnusable);
  EXPECT_TRUE(unreadable.fs.Exists("orb5ndx.new"));
  EXPECT_TRUE(unreadable.fs.Exists("orb5.opt"));
  EXPECT_EQ(unreadable.fs.OpenHandleCount(), 0);
  EXPECT_EQ(LoadCatalogue(unreadable.store), CatalogueState::CatalogueOpen);  // readable again
  EXPECT_EQ(unreadable.fs.Contents("orb5ndx.dat"), new_index);

  fs.AddFile("orb5.opt", "discorb: " + std::string(100, 'x') + "\r\n");
  EXPECT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  EXPECT_EQ(fs.Paths(), (std::vector<std::string>{"orb5.bak", "orb5.dat", "orb5ndx.bak",
                                                   "orb5ndx.dat"}));
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), new_index);
  EXPECT_EQ(fs.Contents("orb5ndx.bak"), old_index);
}

TEST_F(OptimizeRecoveryTest, WithoutTheMarkerTheNewFilesAreLeftovers) {
  EXPECT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  EXPECT_FALSE(fs.Exists("orb5.new"));
  EXPECT_FALSE(fs.Exists("orb5ndx.new"));
  EXPECT_EQ(fs.Contents("orb5.dat"), old_data);
  EXPECT_EQ(fs.Contents("deleted.dat"), DeletedBytes({0}));
}

TEST_F(OptimizeRecoveryTest, ReadOnlyModeTouchesNothing) {
  fs.AddFile("orb5.opt", "orb5.bak orb5ndx.bak\r\n");
  store.ReadOnlyMode = true;
  fs.ClearLog();
  EXPECT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  EXPECT_TRUE(fs.Log().empty());
  EXPECT_EQ(Artists(), (std::vector<std::string>{"ALPHA"}));  // the old files, as they are
}

// Between a swap's renames the data file is away under its kept name. A read-only start
// then makes no empty "orb5.dat" (it cannot open the catalogue), so that the next writer's
// start still finds the swap as it stopped: the kept files are the real ones, whether it
// puts the new files in place or, the new ones not whole, the kept ones back.
TEST_F(OptimizeRecoveryTest, AReadOnlyStartBetweenTheRenamesMakesNoDataFile) {
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "new files whole" : "new data file cut short");
    for (const char* kept : {"orb5.bak", "orb5.001"}) {
      SCOPED_TRACE(kept);
      Catalogue t;
      CopyInto(t.fs);
      if (!whole) t.fs.AddFile("orb5.new", new_data.substr(0, 3));
      const bool optimize = std::string(kept) == "orb5.bak";
      t.fs.AddFile("orb5.opt", std::string(kept) + (optimize ? " orb5ndx.bak\r\n" : " orb5ndx.001\r\n"));
      t.fs.Rename("orb5.dat", kept);
      Store reader(t.files);
      reader.ReadOnlyMode = true;
      EXPECT_EQ(LoadCatalogue(reader), CatalogueState::CatalogueUnusable);
      EXPECT_FALSE(t.fs.Exists("orb5.dat"));
      EXPECT_EQ(LoadCatalogue(t.store), CatalogueState::CatalogueOpen);
      EXPECT_EQ(t.fs.Contents("orb5.dat"), whole ? new_data : old_data);
      EXPECT_EQ(t.fs.Exists(kept), whole);
      if (whole) {
        EXPECT_EQ(t.fs.Contents(kept), old_data);
      }
      (void)CloseCatalogue(t.store);
    }
  }
}

// A new data file cut short (a file system that lost what it had flushed, a file changed by
// hand) is never put in place: the old pair gets its names back, wherever the swap stood.
TEST_F(OptimizeRecoveryTest, NewFilesThatAreNotWholeGiveWayToTheOldOnes) {
  struct Case {
    const char* name;
    std::function<void(MemoryFileSystem&)> stage;
  };
  const std::string cut = new_data.substr(0, new_data.size() - 1);
  const Case cases[] = {
      {"before the first rename", [&](auto& dir) { dir.AddFile("orb5.new", cut); }},
      {"index cut short", [&](auto& dir) { dir.AddFile("orb5ndx.new", new_index.substr(0, 10)); }},
      {"the old data file kept", [&](auto& dir) {
         dir.AddFile("orb5.new", cut);
         dir.Rename("orb5.dat", "orb5.bak");
       }},
      {"the new data file placed", [&](auto& dir) {
         dir.AddFile("orb5.new", cut);
         dir.Rename("orb5.dat", "orb5.bak");
         dir.Rename("orb5.new", "orb5.dat");
       }},
      {"the old index kept too", [&](auto& dir) {
         dir.AddFile("orb5.new", cut);
         dir.Rename("orb5.dat", "orb5.bak");
         dir.Rename("orb5.new", "orb5.dat");
         dir.Rename("orb5ndx.dat", "orb5ndx.bak");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Catalogue t;
    CopyInto(t.fs);
    t.fs.AddFile("orb5.opt", "orb5.bak orb5ndx.bak\r\n");
    c.stage(t.fs);
    EXPECT_EQ(LoadCatalogue(t.store), CatalogueState::CatalogueOpen);
    EXPECT_EQ(t.fs.Paths(), (std::vector<std::string>{"deleted.dat", "orb5.dat", "orb5ndx.dat"}));
    EXPECT_EQ(t.fs.Contents("orb5.dat"), old_data);
    EXPECT_EQ(t.fs.Contents("orb5ndx.dat"), old_index);
    EXPECT_EQ(t.fs.Contents("deleted.dat"), DeletedBytes({0}));
    EXPECT_EQ(t.Artists(), (std::vector<std::string>{"ALPHA"}));
  }
}

// The upgrade's swap keeps the replaced pair under numbered names that it never replaces;
// the marker names them, and a start finishing the swap keeps them there.
TEST_F(OptimizeRecoveryTest, TheMarkerNamesWhereTheOldFilesAreKept) {
  // A numbered name that is taken is never replaced: the start gives up rather than lose it.
  Catalogue taken;
  CopyInto(taken.fs);
  taken.fs.AddFile("orb5.opt", "orb5.001 orb5ndx.001\r\n");
  taken.fs.AddFile("orb5.001", "SOMETHING ELSE");
  EXPECT_EQ(LoadCatalogue(taken.store), CatalogueState::CatalogueUnusable);
  EXPECT_EQ(taken.fs.Contents("orb5.001"), "SOMETHING ELSE");
  EXPECT_EQ(taken.fs.Contents("orb5.dat"), old_data);

  fs.AddFile("orb5.opt", "orb5.002 orb5ndx.002\r\n");
  fs.AddFile("orb5.bak", "AN OLDER BACKUP");
  fs.Rename("orb5.dat", "orb5.002");
  fs.Rename("orb5.new", "orb5.dat");
  EXPECT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  EXPECT_EQ(fs.Paths(), (std::vector<std::string>{"orb5.002", "orb5.bak", "orb5.dat",
                                                   "orb5ndx.002", "orb5ndx.dat"}));
  EXPECT_EQ(fs.Contents("orb5.002"), old_data);
  EXPECT_EQ(fs.Contents("orb5ndx.002"), old_index);
  EXPECT_EQ(fs.Contents("orb5.bak"), "AN OLDER BACKUP");
  EXPECT_EQ(Artists(), (std::vector<std::string>{"ALPHA"}));
}

TEST(KeptNames, OnlyNamesTheSwapMakesAreTakenFromAMarker) {
  EXPECT_EQ(KeptNamesFromMarker("orb5.017 orb5ndx.017\r\n")->index, "orb5ndx.017");
  EXPECT_FALSE(KeptNamesFromMarker(""));  // not yet written: not decided
  EXPECT_FALSE(KeptNamesFromMarker("orb5.017 orb5ndx.017"));
  for (const char* text : {"\r\n", "orb5.017 orb5ndx.018\r\n", "orb5.dat orb5ndx.dat\r\n",
                           "../orb5.001 orb5ndx.001\r\n", "orb5.1000 orb5ndx.1000\r\n",
                           "discorb: a rewrite of orb5.dat is being put in place\r\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(KeptNamesFromMarker(text)->data, "orb5.bak");
    EXPECT_EQ(KeptNamesFromMarker(text)->index, "orb5ndx.bak");
  }
}

}  // namespace
}  // namespace discorb
