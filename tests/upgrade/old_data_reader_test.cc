// The block reader under the old-record reading: whatever the block size, it delivers the
// bytes a plain read at that position would, short at the end of the file, and it notices a
// failed read.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "dosfiles/memory_file_system.h"
#include "dosfiles/scoped_file.h"
#include "store/store.h"
#include "tests/support/file_layouts.h"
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
    ScopedFile handle;
    ASSERT_EQ(OpenFile(files, "discorb.dat", ReadOnlyAccess, &handle), Status::Ok);
    OldDataReader reader(files, handle, mode.whole_file_limit, mode.block_size);
    for (auto [offset, count] : reads) {
      std::string got(count, '?');
      reader.Seek(offset);
      got.resize(reader.Read(got.data(), count));
      EXPECT_EQ(got, offset < bytes.size() ? bytes.substr(offset, count) : "") << offset << "+" << count;
    }
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(handle.Close(), Status::Ok);
  }
}

TEST(OldDataReader, RemembersAFailedRead) {
  MemoryFileSystem fs;
  fs.AddFile("discorb.dat", "ABCDEF");
  FileServices files(fs);
  ScopedFile handle;
  ASSERT_EQ(OpenFile(files, "discorb.dat", ReadOnlyAccess, &handle), Status::Ok);
  OldDataReader reader(files, handle);
  fs.FailNext("read", EIO);
  char byte = 0;
  EXPECT_EQ(reader.Read(&byte, 1), 0u);
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(handle.Close(), Status::Ok);
}

// A plain record converted as bytes gives exactly what reading it field by field and
// encoding it again gives; every record the old program wrote is plain. Checked on records
// of every shape, cut anywhere and with any one byte changed, read at every offset.
TEST(PlainRecords, ConvertAsFieldByFieldReadingAndEncodingDo) {
  CdBytes various{"#MIX", "TAPE", "MX1   ", {{61, "ONE", "ANNA"}, {62, "TWO", ""}}, {"C1", "C2"}};
  CdBytes full{"NILS HOLM", std::string(60, 'T'), "HO2   ", {}, {"", "", "", "", "FIVE"}};
  for (int t = 1; t <= MaxTracks; ++t) full.tracks.push_back({static_cast<uint16_t>(t), "T" + std::to_string(t), ""});
  const CdBytes empty_title{"VERA DALE", "", "      ", {{5, "ONLY", ""}}, {}, 77};
  const DataFileBytes file = DataFile({various, full, empty_title}, Layout::Version4);
  std::vector<std::string> inputs;
  for (size_t cut = 0; cut <= file.bytes.size(); cut += 7) inputs.push_back(file.bytes.substr(0, cut));
  for (size_t at = 0; at < file.bytes.size(); ++at) {
    for (char value : {'\0', '\x3c', '\x3d', '\xFF', '#'}) {
      inputs.push_back(file.bytes);
      inputs.back()[at] = value;
    }
  }
  std::vector<uint32_t> offsets = file.offsets;
  for (uint32_t at = 0; at < 40; ++at) offsets.push_back(at);
  int plain_count = 0;
  for (size_t i = 0; i < inputs.size(); ++i) {
    MemoryFileSystem fs;
    fs.AddFile("discorb.dat", inputs[i]);
    FileServices files(fs);
    ScopedFile handle;
    ASSERT_EQ(OpenFile(files, "discorb.dat", ReadOnlyAccess, &handle), Status::Ok);
    OldDataReader reader(files, handle);
    OldRecordReader records(reader);
    for (uint32_t offset : offsets) {
      std::string plain = "kept";
      const bool converted = AppendPlainRecord(reader.HeldFrom(offset), plain);
      const std::string expected = EncodeCdRecord(records.ReadOldCdRecord(offset), true);
      if (converted) {
        ++plain_count;
        ASSERT_EQ(plain, "kept" + expected) << "input " << i << " offset " << offset;
      } else {
        ASSERT_EQ(plain, "kept") << "input " << i << " offset " << offset;
      }
    }
    EXPECT_EQ(handle.Close(), Status::Ok);
  }
  // The records as written, read from where they start, all take the quick way.
  MemoryFileSystem fs;
  fs.AddFile("discorb.dat", file.bytes);
  FileServices files(fs);
  ScopedFile handle;
  ASSERT_EQ(OpenFile(files, "discorb.dat", ReadOnlyAccess, &handle), Status::Ok);
  OldDataReader reader(files, handle);
  for (uint32_t offset : file.offsets) {
    std::string plain;
    EXPECT_TRUE(AppendPlainRecord(reader.HeldFrom(offset), plain)) << offset;
  }
  EXPECT_GT(plain_count, 100);
  EXPECT_EQ(handle.Close(), Status::Ok);
}

}  // namespace
}  // namespace discorb
