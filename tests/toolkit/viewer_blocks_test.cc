// Files larger than one block: paging across block ends, the ends of the file, blocks in
// which no page ends, blocks with thousands of pages, and files of hundreds of blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "dosfiles/cp437.h"
#include "tests/toolkit/viewer_fixture.h"

namespace discorb {
namespace {

using ViewerBlocksTest = ViewerTest;

std::string Wide(int n) {
  std::string line = "line " + std::to_string(n) + " ";
  line.resize(71, '.');
  return line;
}

TEST_F(ViewerBlocksTest, PagingCrossesFromOneBlockToTheNextAndBack) {
  p.fs.AddFile("wide.txt", WideLines(1, 500));  // 36000 bytes; blocks start at lines 208, 415
  ViewUntilIdle("wide.txt", "{PgDn*8}");
  EXPECT_EQ(Shown(1), Wide(185));  // the last whole page of block 0
  EXPECT_EQ(Shown(23), Wide(207));
  EXPECT_EQ(Percentage(), "41% ");  // 14905 of 36000

  ViewUntilIdle("wide.txt", "{PgDn*9}");
  EXPECT_EQ(Shown(1), Wide(208));  // the page that did not fit in block 0
  EXPECT_EQ(Shown(23), Wide(230));

  ViewUntilIdle("wide.txt", "{PgDn*9}{PgUp}");
  EXPECT_EQ(Shown(1), Wide(185));

  ViewUntilIdle("wide.txt", "{PgDn*9}{Up}");
  EXPECT_EQ(Shown(1), Wide(185));
  EXPECT_EQ(CursorRow(), 23);
}

TEST_F(ViewerBlocksTest, EndAndHomeReachTheEndsOfTheFileAcrossBlocks) {
  p.fs.AddFile("wide.txt", WideLines(1, 500));
  ViewUntilIdle("wide.txt", "{End}");
  EXPECT_EQ(Shown(1), Wide(484));
  EXPECT_EQ(Shown(17), Wide(500));
  EXPECT_EQ(Shown(18), "");
  EXPECT_EQ(Percentage(), "100%");

  ViewUntilIdle("wide.txt", "{End}{PgUp*4}");
  EXPECT_EQ(Shown(1), Wide(392));  // back into block 1, at its last page

  ViewUntilIdle("wide.txt", "{End}{Home}");
  EXPECT_EQ(Shown(1), Wide(1));
  EXPECT_EQ(Percentage(), "4%  ");
}

TEST_F(ViewerBlocksTest, ABlockInWhichNoPageEndsIsOnePage) {
  p.fs.AddFile("long.txt", std::string(16384, 'x') + "\nend\n");
  ViewUntilIdle("long.txt");
  EXPECT_EQ(Shown(1), std::string(78, 'x'));  // the cut line still shows
  EXPECT_EQ(Percentage(), "99% ");
  ViewUntilIdle("long.txt", "{PgDn}");
  EXPECT_EQ(Shown(1), "");  // the next block begins right after: with the line end
  EXPECT_EQ(Shown(2), "end");
  EXPECT_EQ(Percentage(), "100%");
}

TEST_F(ViewerBlocksTest, AFileWithoutLineEndsStillPagesToItsEnd) {
  std::string bytes;
  for (int i = 0; i < 40000; ++i) {
    const char c = static_cast<char>(i % 251);
    bytes += (c == '\n' || c == '\f' || c == '\r') ? 'y' : c;
  }
  p.fs.AddFile("binary.dat", bytes);
  ViewUntilIdle("binary.dat", "{PgDn}");
  EXPECT_EQ(Percentage(), "81% ");  // two blocks of one page each so far
  ViewUntilIdle("binary.dat", "{PgDn*2}");
  EXPECT_EQ(Percentage(), "100%");
  EXPECT_EQ(Shown(1), "");  // its tail has no line end
}

TEST_F(ViewerBlocksTest, AFileEndingAtABlockEndHasNoEmptyPageAfterIt) {
  p.fs.AddFile("exact.txt", std::string(16383, 'x') + "\f");  // 16384 bytes, ends a page
  ViewUntilIdle("exact.txt", "{End}");
  EXPECT_EQ(Shown(1), std::string(78, 'x'));
  EXPECT_EQ(Percentage(), "100%");
}

TEST_F(ViewerBlocksTest, AFormFeedAmidLongLinesEndsThePageWhereItStands) {
  p.fs.AddFile("mixed.txt", NumberedLines(1, 20) + std::string(70, 'a') + "\f" +
                                std::string(70, 'b') + "\n" + NumberedLines(21, 45));
  ViewUntilIdle("mixed.txt");
  EXPECT_EQ(Shown(21), std::string(70, 'a'));
  EXPECT_EQ(Shown(22), "");
  ViewUntilIdle("mixed.txt", "{PgDn}");
  EXPECT_EQ(Shown(1), std::string(70, 'b'));
  EXPECT_EQ(Shown(23), "line 42");  // the next page end counts from the form feed
  ViewUntilIdle("mixed.txt", "{PgDn*2}");
  EXPECT_EQ(Shown(1), "line 43");
}

TEST_F(ViewerBlocksTest, ABlockMayHoldThousandsOfPages) {
  // 712 pages of empty lines in block 0, 16384 pages of one form feed each in the next.
  p.fs.AddFile("lf.txt", std::string(16384, '\n') + "end\n");
  ViewUntilIdle("lf.txt", "{End}");
  EXPECT_EQ(Shown(9), "end");
  ViewUntilIdle("lf.txt", "{PgDn*712}");
  EXPECT_EQ(Shown(9), "end");

  p.fs.AddFile("ff.txt", std::string(20000, '\f') + "last\n");
  ViewUntilIdle("ff.txt", "{End}");
  EXPECT_EQ(Shown(1), "last");
  EXPECT_EQ(Percentage(), "100%");
  ViewUntilIdle("ff.txt", "{End}{PgUp}");
  EXPECT_EQ(Shown(1), "");
  EXPECT_EQ(Percentage(), "99% ");
}

TEST_F(ViewerBlocksTest, AFileOfHundredsOfBlocksIsShownWhole) {
  std::string text;
  const int lines = 655360;  // 8 bytes each: 5 MB, 321 blocks
  text.reserve(static_cast<size_t>(lines) * 8);
  char line[16];
  for (int n = 1; n <= lines; ++n) {
    std::snprintf(line, sizeof line, "%07d\n", n);
    text += line;
  }
  p.fs.AddFile("big.txt", std::move(text));
  ViewUntilIdle("big.txt", "{End}");
  EXPECT_EQ(Shown(1), "0655340");
  EXPECT_EQ(Shown(21), "0655360");
  EXPECT_EQ(Shown(22), "");
  EXPECT_EQ(Percentage(), "100%");
  ViewUntilIdle("big.txt", "{End}{PgUp}");
  EXPECT_EQ(Shown(1), "0655317");
  EXPECT_EQ(Percentage(), "99% ");
}

// Where each block starts, found by loading block after block with its page table: what
// the opening pass must find, however it finds it.
std::vector<uint32_t> BlockStartsByPaging(ViewerState& v) {
  std::vector<uint32_t> starts{0};
  for (uint32_t block = 0;; ++block) {
    v.BlockOffsets = starts;
    EXPECT_EQ(LoadViewerBlock(v, block), Status::Ok);
    if (v.block_is_last || starts.size() >= v.max_blocks) break;
    starts.push_back(starts[block] + v.PageStarts[static_cast<size_t>(v.BlockPages + 1)] - 1);
  }
  return starts;
}

TEST_F(ViewerBlocksTest, TheOpeningPassFindsTheBlocksThatPagingFinds) {
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<std::string> files = {
      std::string(16384, '\n'), std::string(16383, 'x') + "\n", std::string(40000, '\f'),
      NumberedLines(1, 23 * 200), WideLines(1, 2000), std::string(16384 * 3, 'a'),
      std::string(16384 / 23 * 23, '\n') + "\n" + std::string(16384, '\n')};
  for (int f = 0; f < 60; ++f) {
    std::string text;
    const int size = pick(5 * 16384);
    while (static_cast<int>(text.size()) < size) {
      const int kind = pick(100);
      if (kind < 2) text += '\f';
      else if (kind < 5) text += "\r\n";
      else if (kind < 8) text += std::string(static_cast<size_t>(pick(60)), '\n');
      else if (kind < 12 && f % 2 == 0) text += "\xC3\xA9\xE2\x82\xAC";  // é€ in UTF-8
      else if (kind < 14 && f % 2 == 0) {
        // A line of é longer than a block: its block is cut before a sequence.
        for (int k = pick(12000); k > 0; --k) text += "\xC3\xA9";
        text += "\n";
      }
      else text += std::string(static_cast<size_t>(pick(f % 3 == 0 ? 20 : f % 3 == 1 ? 300 : 3000)), 'w') + "\n";
    }
    files.push_back(text);
  }
  for (size_t f = 0; f < files.size(); ++f) {
    p.fs.AddFile("any.txt", files[f]);
    for (size_t max_blocks : {MaxViewerBlocks, size_t{3}}) {
      ViewerState v(tk);
      v.max_blocks = max_blocks;
      ASSERT_EQ(OpenFile(tk.files, "any.txt", ReadOnlyAccess, &v.handle), Status::Ok);
      ASSERT_EQ(BuildBlockOffsets(v), Status::Ok);
      const std::vector<uint32_t> found = v.BlockOffsets;
      const uint32_t last = v.ViewerLastBlock;
      const uint64_t size = v.ViewerFileSize;
      const int pages = v.BlockPages;
      EXPECT_EQ(found, BlockStartsByPaging(v)) << f;
      EXPECT_EQ(last, v.BlockOffsets.size() - 1) << f;
      EXPECT_EQ(size, v.BlockOffsets[last] + v.PageStarts[static_cast<size_t>(pages + 1)] - 1) << f;
      EXPECT_EQ(pages, v.BlockPages) << f;  // the last block was left loaded
      if (!v.file_cut) {
        const bool high = files[f].find_first_of(std::string("\x80\xA9\xAC\xC3\xE2", 5)) != std::string::npos;
        EXPECT_EQ(v.utf8, high && IsUtf8(files[f])) << f;
      }
      EXPECT_EQ(v.handle.Close(), Status::Ok);
    }
  }
}

}  // namespace
}  // namespace discorb
