// The block reader under the old-record reading: whatever the block size, it delivers the
// bytes a plain read at that position would, short at the end of the file, and it notices a
// failed read.
#include <gtest/gtest.h>

#include <cerrno>

#include "dosfiles/memory_file_system.h"
#include "upgrade/old_records.h"

namespace discorb {
namespace {

TEST(OldDataReader, DeliversWhatAPlainReadWould) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>(i * 7));
  struct Mode {
    const char* name;
    uint64_t whole_file_limit;
    size_t block_size;
  };
  const Mode modes[] = {{"whole file", 1 << 20, 16}, {"blocks of 7", 0, 7}, {"blocks of 1", 0, 1},
                        {"one block larger than the file", 0, 4096}};
  // (offset, count): inside a block, across blocks, backwards, at and past the end.
  const std::pair<uint32_t, size_t> reads[] = {{0, 5}, {3, 20}, {150, 61}, {2, 1}, {290, 20},
                                               {300, 4}, {5000, 3}, {299, 1}, {0, 300}};
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    MemoryFileSystem fs;
    fs.AddFile("discorb.dat", bytes);
    FileServices files(fs);
    FileHandle handle = NoFile;
    ASSERT_EQ(OpenFile(files, "discorb.dat", ReadOnlyAccess, &handle), Status::Ok);
    OldDataReader reader(files, handle, mode.whole_file_limit, mode.block_size);
    for (auto [offset, count] : reads) {
      std::string got(count, '?');
      reader.Seek(offset);
      got.resize(reader.Read(got.data(), count));
      EXPECT_EQ(got, offset < bytes.size() ? bytes.substr(offset, count) : "") << offset << "+" << count;
    }
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(CloseFile(files, handle), Status::Ok);
  }
}

TEST(OldDataReader, RemembersAFailedRead) {
  MemoryFileSystem fs;
  fs.AddFile("discorb.dat", "ABCDEF");
  FileServices files(fs);
  FileHandle handle = NoFile;
  ASSERT_EQ(OpenFile(files, "discorb.dat", ReadOnlyAccess, &handle), Status::Ok);
  OldDataReader reader(files, handle);
  fs.FailNext("read", EIO);
  char byte = 0;
  EXPECT_EQ(reader.Read(&byte, 1), 0u);
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(CloseFile(files, handle), Status::Ok);
}

}  // namespace
}  // namespace discorb
