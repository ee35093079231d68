// The index file byte for byte, and its replacement in one step that no failure or crash
// can leave half done.
#include <cerrno>
#include <functional>

#include "tests/store/store_fixture.h"

namespace discorb {
namespace {

using Log = std::vector<std::string>;

// The tests fill an in-memory index, write it with WriteIndexFile, then compare the bytes, the
// paths, the call log and the open handles that the memory file system reports. Fill sets only the
// file offsets, shifting from the vector's 0-based places to the index's 1-based entries.
struct IndexFile : StoreFixture {
  void Fill(std::vector<uint32_t> positions) {
    store.Index.Resize(static_cast<int>(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i) store.Index.Position(static_cast<int>(i + 1)) = positions[i];
  }
};

// Expected bytes are "orb5", the low byte of the colour number, a 16-bit count with its low byte
// first, then four bytes per offset. The count is negative when the index is not sorted by artist:
// three entries give -3, stored as FD FF. Zero has no sign, so both empty cases have the same
// bytes.
TEST_F(IndexFile, Layouts) {
  struct Case {
    std::vector<uint32_t> positions;
    bool by_artist;
    int16_t colour;
    std::string bytes;
  } cases[] = {
      {{}, true, 2, std::string("orb5\x02\x00\x00", 7)},
      {{}, false, 2, std::string("orb5\x02\x00\x00", 7)},  // an empty index reads as by artist
      {{0, 21, 0x01020304}, false, 2,
       std::string("orb5\x02\xFD\xFF", 7) + Le32(0) + Le32(21) + Le32(0x01020304)},
      {{1, 2, 3, 4}, false, 3, std::string("orb5\x03\xFC\xFF", 7) + Le32(1) + Le32(2) +
                                   Le32(3) + Le32(4)},
      {{7}, true, 0x104, std::string("orb5\x04\x01\x00", 7) + Le32(7)},  // the low byte
  };
  // The cases share one store and file system, so each write after the first replaces the index
  // left by the case before.
  for (const Case& c : cases) {
    Fill(c.positions);
    store.Index.SortedByArtist = c.by_artist;
    store.ColourSchemeNumber = c.colour;
    EXPECT_EQ(WriteIndexFile(store), Status::Ok);
    EXPECT_EQ(fs.Contents("orb5ndx.dat"), c.bytes);
    EXPECT_EQ(fs.Paths(), Log{"orb5ndx.dat"});  // no temporary file left behind
    // The header kept in memory is the first five bytes, up to the colour and without the count.
    EXPECT_EQ(std::string(store.IndexHeader.begin(), store.IndexHeader.end()), c.bytes.substr(0, 5));
  }
  EXPECT_EQ(store.IndexFileHandle, NoFile);
  EXPECT_EQ(fs.OpenHandleCount(), 0);
}

TEST_F(IndexFile, WrittenToATemporaryFileFlushedThenRenamed) {
  Fill({5});
  ASSERT_EQ(WriteIndexFile(store), Status::Ok);
  // One offset makes 7 + 4 = 11 bytes. The sync must precede the rename, or a crash could leave
  // the final name on incomplete data; the directory sync then makes the rename itself last.
  EXPECT_EQ(fs.Log(), (Log{"create orb5ndx.tmp", "write orb5ndx.tmp 0 11", "sync orb5ndx.tmp",
                           "rename orb5ndx.tmp orb5ndx.dat", "syncdir ."}));
}

TEST_F(IndexFile, ReplacesAnIndexNamedInCapitals) {
  fs.AddFile("ORB5NDX.DAT", "old");
  Fill({});
  ASSERT_EQ(WriteIndexFile(store), Status::Ok);
  // The new index takes over the existing spelling, so no second file in small letters appears
  // beside it.
  EXPECT_EQ(fs.Paths(), Log{"ORB5NDX.DAT"});
  EXPECT_EQ(fs.Contents("ORB5NDX.DAT").size(), 7u);
}

TEST_F(IndexFile, AnyFailureLeavesTheOldIndexAndNoTemporaryFile) {
  const std::string old_index = IndexWithCount(1, {0});
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> fault;
    FileStatus status;
  } cases[] = {
      {"create", [](MemoryFileSystem& m) { m.FailNext("create", EACCES); }, Status::AccessDenied},
      {"disk full", [](MemoryFileSystem& m) { m.FailWritesAfter(9); }, Status::OtherError},
      {"write", [](MemoryFileSystem& m) { m.FailNext("write", EIO); }, Status::OtherError},
      {"flush", [](MemoryFileSystem& m) { m.FailNext("sync", EIO); }, Status::OtherError},
      {"close", [](MemoryFileSystem& m) { m.FailNext("close", EIO); }, Status::OtherError},
      {"rename", [](MemoryFileSystem& m) { m.FailNext("rename", EXDEV); }, Status::OtherError},
      {"read-only index", [](MemoryFileSystem& m) { m.SetReadOnly("orb5ndx.dat", true); },
       Status::AccessDenied},
      {"read-only directory", [](MemoryFileSystem& m) { m.SetReadOnly(".", true); },
       Status::AccessDenied},
  };
  for (const Case& c : cases) {
    // A fresh file system and store per case keep one fault or read-only mark from reaching the
    // next.
    MemoryFileSystem local;
    FileServices local_files{local};
    Store s{local_files};
    local.AddFile("orb5ndx.dat", old_index);
    s.Index.Resize(3);
    // The fault is set only once the old index is in place.
    c.fault(local);
    EXPECT_EQ(WriteIndexFile(s), c.status) << c.what;
    EXPECT_EQ(local_files.FileResult, c.status) << c.what;
    EXPECT_EQ(local.Paths(), Log{"orb5ndx.dat"}) << c.what;
    EXPECT_EQ(local.Contents("orb5ndx.dat"), old_index) << c.what;
    EXPECT_EQ(local.OpenHandleCount(), 0) << c.what;
  }
}

TEST_F(IndexFile, RewrittenIndexSurvivesACrash) {
  fs.AddFile("orb5ndx.dat", IndexWithCount(0, {}));
  Fill({10, 20});
  ASSERT_EQ(WriteIndexFile(store), Status::Ok);
  // Whatever was not synced is lost here, so the two offsets survive only if the write had synced
  // them before returning.
  fs.DropUnsyncedData();
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), IndexWithCount(2, {10, 20}));
}

TEST_F(IndexFile, NothingIsWrittenInReadOnlyMode) {
  store.ReadOnlyMode = true;
  EXPECT_EQ(WriteIndexFile(store), Status::AccessDenied);
  // An empty log shows the refusal comes before even the temporary file is created.
  EXPECT_TRUE(fs.Log().empty());
}

}  // namespace
}  // namespace discorb
