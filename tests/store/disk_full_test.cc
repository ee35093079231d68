// A real full disk: a 64 KiB tmpfs, filled through the POSIX file system by entering CDs
// until the disk refuses. Skipped where a tmpfs cannot be mounted (not root, no privilege).
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dosfiles/posix_file_system.h"
#include "dosfiles/scoped_file.h"
#include "tests/store/store_fixture.h"
#include "tests/support/numbered.h"

namespace discorb {
namespace {

class RealDiskFull : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/discorb-full-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      int error = errno;
      rmdir(dir_.c_str());
      dir_.clear();
      GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(error);
    }
  }
  void TearDown() override {
    if (dir_.empty()) return;
    umount2(dir_.c_str(), MNT_DETACH);
    rmdir(dir_.c_str());
  }
  std::string dir_;
};

CdRecord BigCd(int n) {
  std::vector<Track> tracks;
  for (int i = 0; i < 99; ++i) tracks.push_back({std::string(60, 'T'), 300});
  return MakeCd(Numbered("ARTIST ", n), "TITLE", Numbered("C", n), tracks);
}

TEST_F(RealDiskFull, AppendingUntilFullReportsFailureAndLeavesALoadableCatalogue) {
  PosixFileSystem fs(dir_);
  FileServices files{fs};
  Store store{files};
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  const size_t record_size = EncodeCdRecord(BigCd(0)).size();
  int entered = 0;
  FileStatus status = Status::Ok;
  while (entered < 20) {
    store.Cd = BigCd(entered);
    uint32_t offset = 0;
    status = AppendCdRecord(store, &offset);
    if (status != Status::Ok) break;
    EXPECT_EQ(offset, entered * record_size);
    AddToIndex(store, offset);
    ASSERT_EQ(WriteIndexFile(store), Status::Ok);
    ++entered;
  }
  EXPECT_NE(status, Status::Ok);  // the disk did fill up
  EXPECT_GT(entered, 0);
  HostFileInfo info;
  ASSERT_EQ(fs.Stat("orb5.dat", &info), 0);
  EXPECT_EQ(info.size, entered * record_size);  // the failed record was cut off again

  // Fill what is left, then the index cannot be rewritten: the old one stays.
  ScopedFile filler;
  ASSERT_EQ(CreateFile(files, "filler", {}, &filler), Status::Ok);
  std::string block(4096, 'f');
  size_t done = 0;
  while (WriteFile(files, filler, block.data(), block.size(), &done) == Status::Ok) {
  }
  EXPECT_EQ(filler.Close(), Status::Ok);
  const std::string index_before = IndexWithCount(entered, [&] {
    std::vector<uint32_t> v;
    for (int i = 0; i < entered; ++i) v.push_back(static_cast<uint32_t>(i * record_size));
    return v;
  }());
  store.ColourSchemeNumber = 3;
  EXPECT_NE(WriteIndexFile(store), Status::Ok);
  EXPECT_EQ(CloseCatalogue(store), Status::Ok);

  ScopedFile h;
  ASSERT_EQ(OpenFile(files, "orb5ndx.dat", ReadOnlyAccess, &h), Status::Ok);
  std::string index(100, '\0');
  EXPECT_EQ(ReadFile(files, h, index.data(), index.size(), &done), Status::Ok);
  EXPECT_EQ(h.Close(), Status::Ok);
  index.resize(done);
  EXPECT_EQ(index, index_before);
  ASSERT_NE(fs.Stat("orb5ndx.tmp", &info), 0);  // no temporary file left behind

  Store reloaded{files};
  ASSERT_EQ(LoadCatalogue(reloaded), CatalogueState::CatalogueOpen);
  ASSERT_EQ(reloaded.Index.IndexCount, entered);
  EXPECT_EQ(reloaded.Index.Entry(entered).Artist, "ARTIST " + std::to_string(entered - 1));
  ReadCdRecord(reloaded, reloaded.DataFileHandle, reloaded.Index.Position(entered));
  EXPECT_EQ(reloaded.TrackCount, 99);
  EXPECT_EQ(CloseCatalogue(reloaded), Status::Ok);
}

}  // namespace
}  // namespace discorb
