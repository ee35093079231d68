// What a start does about an Optimize that did not finish: with the marker, the new files
// are put in place unless another discorb holds the marker; without it, new files left
// behind are removed once the data file is locked; in read-only mode nothing is touched.
#include <gtest/gtest.h>

#include "store/optimize_files.h"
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
  std::string old_data, old_index, new_data, new_index;
};

TEST_F(OptimizeRecoveryTest, TheMarkerGetsTheNewFilesPutInPlace) {
  fs.AddFile("orb5.opt", "");
  EXPECT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  EXPECT_EQ(fs.Paths(), (std::vector<std::string>{"orb5.bak", "orb5.dat", "orb5ndx.bak",
                                                   "orb5ndx.dat"}));
  EXPECT_EQ(fs.Contents("orb5.dat"), new_data);
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), new_index);
  EXPECT_EQ(fs.Contents("orb5.bak"), old_data);
  EXPECT_EQ(fs.Contents("orb5ndx.bak"), old_index);
  EXPECT_EQ(Artists(), (std::vector<std::string>{"ALPHA"}));
}

TEST_F(OptimizeRecoveryTest, AMarkerHeldByAnotherDiscorbMeansTheCatalogueIsLocked) {
  fs.AddFile("orb5.opt", "");
  fs.HoldForeignLock("orb5.opt");
  fs.ClearLog();
  EXPECT_EQ(LoadCatalogue(store), CatalogueState::CatalogueLocked);
  EXPECT_TRUE(fs.Log().empty());
  EXPECT_EQ(fs.OpenHandleCount(), 0);
}

TEST_F(OptimizeRecoveryTest, RenamesThatCannotBeDoneLeaveTheCatalogueUnusable) {
  fs.AddFile("orb5.opt", "");
  fs.FailAlways("rename", EACCES);
  EXPECT_EQ(LoadCatalogue(store), CatalogueState::CatalogueUnusable);
  EXPECT_TRUE(fs.Exists("orb5.opt"));  // the next start tries again
  EXPECT_EQ(fs.OpenHandleCount(), 0);
}

TEST_F(OptimizeRecoveryTest, WithoutTheMarkerTheNewFilesAreLeftovers) {
  EXPECT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  EXPECT_FALSE(fs.Exists("orb5.new"));
  EXPECT_FALSE(fs.Exists("orb5ndx.new"));
  EXPECT_EQ(fs.Contents("orb5.dat"), old_data);
  EXPECT_EQ(fs.Contents("deleted.dat"), DeletedBytes({0}));
}

TEST_F(OptimizeRecoveryTest, ReadOnlyModeTouchesNothing) {
  fs.AddFile("orb5.opt", "");
  store.ReadOnlyMode = true;
  fs.ClearLog();
  EXPECT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  EXPECT_TRUE(fs.Log().empty());
  EXPECT_EQ(Artists(), (std::vector<std::string>{"ALPHA"}));  // the old files, as they are
}

}  // namespace
}  // namespace discorb
