// The counted texts of the catalogue files over the in-memory file system: what a read
// keeps of long, empty and cut texts, where it leaves the file, and one write per text.
#include "dosfiles/scoped_file.h"
#include "store/counted_text.h"

#include <gtest/gtest.h>

#include "dosfiles/memory_file_system.h"

namespace discorb {
namespace {

struct Services : ::testing::Test {
  MemoryFileSystem fs;
  FileServices files{fs};
};

struct TextCase {
  std::string file;      // bytes at the read position
  int length;            // Length after ReadText60
  std::string kept;      // the characters that count
  int64_t position;      // where the next field starts
  uint32_t bytes_read;
};

TEST_F(Services, ReadText60Cases) {
  const std::string sixty(60, 'A');
  const TextCase cases[] = {
      {"", 0, "", 0, 0},                                     // end of the file
      {std::string(1, '\0') + "rest", 0, "", 1, 1},           // empty text
      {"\x03" "ABCrest", 3, "ABC", 4, 3},
      {"\x3c" + sixty + "rest", 60, sixty, 61, 60},          // 60: the longest text
      {"\x3e" + sixty + "XY" + "rest", 60, sixty, 63, 62},    // 62: the excess is read past
      {"\x05" "AB", 5, std::string("AB\0\0\0", 5), 3, 2},     // cut short: Length as stored
  };
  for (const TextCase& c : cases) {
    fs.AddFile("t", c.file);
    ScopedFile h;
    ASSERT_EQ(OpenFile(files, "t", ReadOnlyAccess, &h), Status::Ok);
    Text60 text;
    text.Chars.fill('\0');
    ReadText60(files, h, text);
    EXPECT_EQ(text.Length, c.length) << c.file;
    EXPECT_EQ(std::string(text.Chars.data(), static_cast<size_t>(text.Length)), c.kept);
    EXPECT_EQ(files.BytesRead, c.bytes_read) << c.file;
    int64_t pos = -1;
    EXPECT_EQ(SeekFile(files, h, 0, 1, &pos), Status::Ok);
    EXPECT_EQ(pos, c.position) << c.file;
    EXPECT_EQ(h.Close(), Status::Ok);
  }
}

TEST_F(Services, ReadText60OfAnEmptyTextFillsWithNulAndLeavesTheRestAlone) {
  fs.AddFile("t", std::string("\x00\x02XY", 4));
  ScopedFile h;
  ASSERT_EQ(OpenFile(files, "t", ReadOnlyAccess, &h), Status::Ok);
  Text60 text = Text60::From("OLD TEXT");
  ReadText60(files, h, text);
  EXPECT_EQ(text.Chars, (std::array<char, 60>{}));
  text = Text60::From("OLD TEXT");
  ReadText60(files, h, text);
  EXPECT_EQ(std::string(text.Chars.data(), 8), "XYD TEXT");  // only Length characters change
  EXPECT_EQ(text.Length, 2);
}

TEST_F(Services, WriteText60) {
  ScopedFile h;
  ASSERT_EQ(CreateFile(files, "out", {}, &h), Status::Ok);
  WriteText60(files, h, Text60{});
  EXPECT_EQ(files.BytesWritten, 1u);
  WriteText60(files, h, Text60::From(std::string(60, 'Z')));
  EXPECT_EQ(files.BytesWritten, 61u);
  WriteText60(files, h, Text60::From("AB"));
  EXPECT_EQ(files.BytesWritten, 3u);
  EXPECT_EQ(files.FileResult, Status::Ok);
  EXPECT_EQ(fs.Contents("out"),
            std::string(1, '\0') + "\x3c" + std::string(60, 'Z') + "\x02" "AB");
  // Each text is one write, so a full disk cannot leave half a length byte's promise.
  EXPECT_EQ(fs.Log().size(), 4u);
  fs.FailWritesAfter(2);
  WriteText60(files, h, Text60::From("ABCD"));
  EXPECT_NE(files.FileResult, Status::Ok);
  EXPECT_EQ(files.BytesWritten, 2u);
}

}  // namespace
}  // namespace discorb
