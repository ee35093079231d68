// The text viewer's model of a file: a run of blocks of at most ViewerBlockSize bytes, each
// beginning at a page start, of which only one is in memory at a time. A page is 23 lines;
// a form feed ends its page at once. BlockOffsets holds where every block starts and
// PageStarts where every page of the block in memory starts, so the viewer can step from
// page to page, jump to either end and search forward without ever holding the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dosfiles/scoped_file.h"
#include "store/text60.h"
#include "toolkit/toolkit.h"
#include "toolkit/utf8_text.h"

namespace discorb {

constexpr int ViewerPageLines = 23;
constexpr int ViewerTextColumns = 78;
// Block numbers are 16-bit: a file needing more blocks is shown as far as they reach.
constexpr size_t MaxViewerBlocks = 65535;

// One viewing of one file.
struct ViewerState {
  explicit ViewerState(Toolkit& toolkit) : tk(toolkit) {}
  Toolkit& tk;
  ScopedFile handle;

  std::vector<uint32_t> BlockOffsets;  // grows with the file, one entry per block
  uint32_t ViewerLastBlock = 0;
  uint64_t ViewerFileSize = 0;  // the bytes the blocks cover
  uint64_t host_file_size = 0;    // the file's size when it was opened
  size_t max_blocks = MaxViewerBlocks;
  bool file_cut = false;  // the blocks stop before the end of the file
  bool utf8 = false;      // shown decoded as UTF-8 (utf8_text.h)
  // How the opening pass checks the bytes: the fastest way this processor has; the
  // benchmarks measure the others too.
  Utf8Kernel utf8_kernel = BestUtf8Kernel();

  // PageStarts[k], from k = 1, is the position (from 1) in the buffer of page k's first
  // byte; PageStarts[BlockPages + 1] is one past the last page. Sized for the worst case,
  // a page per byte.
  std::vector<uint16_t> PageStarts;
  int BlockPages = 0;
  uint32_t loaded_block = 0;
  bool block_loaded = false;
  size_t block_bytes = 0;     // bytes read into the buffer
  bool block_is_last = false;  // the block reaches the end of the file

  uint32_t ViewerBlock = 0;
  int ViewerPage = 1;
  int ViewerRow = 1;
  int ViewerColumn = 1;  // may lie beyond column 78 after a search found text there
  Text60 ViewerSearchText;
};

// Reads block `block` into the buffer and builds PageStarts and BlockPages; the status of the
// reading (the block is not loaded unless it is Ok).
[[nodiscard]] FileStatus LoadViewerBlock(ViewerState& v, uint32_t block);
// Loads the block unless it is the one in memory.
[[nodiscard]] FileStatus EnsureViewerBlock(ViewerState& v, uint32_t block);
// The opening pass: every block in turn, so that BlockOffsets, ViewerLastBlock and
// ViewerFileSize are known. The file is read once, front to back; the last block is left
// loaded. The status of the reading.
[[nodiscard]] FileStatus BuildBlockOffsets(ViewerState& v);

// The page on screen is the last of the file.
bool OnLastViewerPage(const ViewerState& v);
// Share of the file up to the end of the page shown, 0..100; 100 on the last page.
int ViewerPercentage(const ViewerState& v);

// Where a search from the cursor starts: the position in the buffer after the character
// under the cursor (rules in the .cc).
size_t SearchStartPosition(const ViewerState& v);

struct TextPosition {
  uint32_t block = 0;
  int page = 1;
  int row = 1;
  int column = 1;
};
// What a search found: where the match is, or that there is none; `status` tells a read
// that failed on the way (nothing is found then).
struct ViewerMatch {
  bool found = false;
  TextPosition at;
  FileStatus status = Status::Ok;
};
// Looks for ViewerSearchText from position `start` of the current block onwards, block
// after block. On a match the block holding it stays loaded; without one, some later
// block may be.
ViewerMatch FindViewerText(ViewerState& v, size_t start);

}  // namespace discorb
