// The viewer's blocks and pages. A block is read from a page start; its bytes are cut into
// pages of 23 line feeds, a form feed ending its page at once (and reading as a line feed
// from then on). The page still open when a block's bytes run out belongs to the next
// block, which starts at that page's first byte; a block in which no page ends at all is
// one page of its own, so that every block advances. A block whose last byte ends a page
// keeps all its pages and the next block starts right after it.
#include "toolkit/viewer_blocks.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace discorb {
namespace {

constexpr uint8_t LineFeed = 10;
constexpr uint8_t FormFeed = 12;

static_assert(MaxViewerBlocks * ViewerBlockSize <= UINT32_MAX,
              "block offsets of a fully used table must fit in 32 bits");
static_assert(ViewerBlockSize + 1 <= UINT16_MAX, "page starts are 16-bit positions");

// The bytes of `word` equal to `value`, as the top bit of each such byte: XOR turns them
// into zero bytes, and a zero byte is the only one whose low seven bits plus 7Fh, or-ed
// with the byte itself, leave the top bit clear.
uint64_t MatchingBytes(uint64_t word, uint8_t value) {
  constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;
  const uint64_t v = word ^ (0x0101010101010101ULL * value);
  return ~(((v & Low7) + Low7) | v | Low7);
}

// Steps over runs of `Words` x 8 bytes, from position i (from 1) of the n bytes, as long
// as a run holds no form feed and cannot complete the page; returns where it stopped. The
// line feeds of each run are added up bytewise and then summed in the top byte by one
// multiplication.
template <int Words>
size_t SkipQuietBytes(const uint8_t* bytes, size_t i, size_t n, int& lines) {
  constexpr size_t RunBytes = Words * sizeof(uint64_t);
  while (i + RunBytes - 1 <= n) {
    uint64_t words[Words];
    std::memcpy(words, bytes + i - 1, RunBytes);
    uint64_t line_feeds = 0;
    uint64_t form_feeds = 0;
    for (uint64_t word : words) {
      line_feeds += MatchingBytes(word, LineFeed) >> 7;
      form_feeds |= MatchingBytes(word, FormFeed);
    }
    const int count = static_cast<int>((line_feeds * 0x0101010101010101ULL) >> 56);
    if (form_feeds != 0 || lines + count >= ViewerPageLines) break;
    lines += count;
    i += RunBytes;
  }
  return i;
}

// The line feeds among n bytes. Runs of 32 bytes are counted lane by lane, a loop that
// compilers turn into vector instructions; the lanes are added up before one could overflow.
size_t CountLineFeeds(const uint8_t* bytes, size_t n) {
  constexpr size_t Lanes = 32;
  constexpr size_t MaxRounds = 255;
  size_t count = 0;
  size_t i = 0;
  while (n - i >= Lanes) {
    const size_t rounds = std::min(MaxRounds, (n - i) / Lanes);
    uint8_t lanes[Lanes] = {};
    for (size_t r = 0; r < rounds; ++r, i += Lanes) {
      for (size_t l = 0; l < Lanes; ++l) lanes[l] += bytes[i + l] == LineFeed;
    }
    for (uint8_t lane : lanes) count += lane;
  }
  for (; i < n; ++i) count += bytes[i] == LineFeed;
  return count;
}

uint8_t* Buffer(ViewerState& v) { return v.tk.viewer_buffer.data(); }
const uint8_t* Buffer(const ViewerState& v) { return v.tk.viewer_buffer.data(); }

// End of the block's last page, as a position from 1 (one past its last byte).
size_t BlockEnd(const ViewerState& v) {
  return v.PageStarts[static_cast<size_t>(v.BlockPages + 1)];
}

// Reads the block at `offset`. When `kept` > 0, the block's first `kept` bytes are already
// at the front of the buffer and the file stands just after them: only the rest is read.
FileStatus ReadBlockBytes(ViewerState& v, uint32_t offset, size_t kept = 0) {
  FileServices& files = v.tk.files;
  if (kept == 0) {
    const FileStatus sought = SeekFile(files, v.handle, offset, 0, nullptr);
    if (sought != Status::Ok) return sought;
  }
  size_t n = kept;
  while (n < ViewerBlockSize) {
    size_t done = 0;
    const FileStatus read = ReadFile(files, v.handle, Buffer(v) + n, ViewerBlockSize - n, &done);
    if (read != Status::Ok) return read;
    if (done == 0) break;
    n += done;
  }
  v.block_bytes = n;
  v.block_is_last = n < ViewerBlockSize || offset + n >= v.host_file_size;
  return Status::Ok;
}

void BuildPageStarts(ViewerState& v) {
  std::vector<uint16_t>& starts = v.PageStarts;
  starts.resize(ViewerBlockSize + 2);
  uint8_t* bytes = Buffer(v);
  const size_t n = v.block_bytes;
  int pages = 1;
  int lines = 0;
  bool ends_on_page_end = false;
  starts[1] = 1;
  for (size_t i = 1; i <= n; ++i) {
    i = SkipQuietBytes<4>(bytes, i, n, lines);
    i = SkipQuietBytes<1>(bytes, i, n, lines);
    if (i > n) break;
    uint8_t& c = bytes[i - 1];
    if (c == LineFeed) {
      ++lines;
    } else if (c == FormFeed) {
      c = LineFeed;
      lines = ViewerPageLines;
    } else {
      continue;
    }
    if (lines < ViewerPageLines) continue;
    lines = 0;
    ends_on_page_end = i == n;
    if (i < n) starts[static_cast<size_t>(++pages)] = static_cast<uint16_t>(i + 1);
  }
  if (!v.block_is_last && !ends_on_page_end) {
    if (pages > 1) {
      --pages;  // the open page begins the next block; starts[pages + 1] is its first byte
    } else {
      starts[2] = static_cast<uint16_t>(n + 1);
    }
  } else {
    starts[static_cast<size_t>(pages + 1)] = static_cast<uint16_t>(n + 1);
  }
  v.BlockPages = pages;
}

// Where the block after the one in the buffer starts (a position from 1 in the buffer),
// for a block that is not the file's last. Without a form feed, pages end at every 23rd
// line feed, so the next block starts after the last such line feed, found by counting the
// line feeds and then stepping back over those of the open page; this spares the opening
// pass the page table of blocks that are not shown. A block with a form feed, or one in
// which no page ends, is cut into pages as LoadViewerBlock cuts it; then `*unchanged` is
// false, as the form feeds in the buffer have become line feeds.
size_t NextBlockStart(ViewerState& v, bool* unchanged) {
  const uint8_t* bytes = Buffer(v);
  const size_t n = v.block_bytes;
  const size_t line_feeds = CountLineFeeds(bytes, n);
  *unchanged = line_feeds >= ViewerPageLines && std::memchr(bytes, FormFeed, n) == nullptr;
  if (!*unchanged) {
    BuildPageStarts(v);
    return BlockEnd(v);
  }
  size_t open_lines = line_feeds % ViewerPageLines;
  size_t i = n;
  for (;; --i) {
    if (bytes[i - 1] == LineFeed && open_lines-- == 0) break;
  }
  return i + 1;
}

// The page of the block in memory holding buffer position `position`.
int PageAt(const ViewerState& v, size_t position) {
  auto first = v.PageStarts.begin() + 1;
  auto last = v.PageStarts.begin() + v.BlockPages + 1;
  return static_cast<int>(std::upper_bound(first, last, position) - v.PageStarts.begin()) - 1;
}

}  // namespace

FileStatus LoadViewerBlock(ViewerState& v, uint32_t block) {
  v.block_loaded = false;
  const FileStatus read = ReadBlockBytes(v, v.BlockOffsets[block]);
  if (read != Status::Ok) return read;
  BuildPageStarts(v);
  v.loaded_block = block;
  v.block_loaded = true;
  return Status::Ok;
}

FileStatus EnsureViewerBlock(ViewerState& v, uint32_t block) {
  if (v.block_loaded && v.loaded_block == block) return Status::Ok;
  return LoadViewerBlock(v, block);
}

FileStatus BuildBlockOffsets(ViewerState& v) {
  int64_t size = 0;
  const FileStatus sought = SeekFile(v.tk.files, v.handle, 0, 2, &size);
  if (sought != Status::Ok) return sought;
  v.host_file_size = static_cast<uint64_t>(size);
  v.BlockOffsets.assign(1, 0);
  v.file_cut = false;
  uint32_t block = 0;
  // The bytes of the next block already read: the file is read once, front to back.
  size_t kept = 0;
  for (;; ++block) {
    v.block_loaded = false;
    const FileStatus read = ReadBlockBytes(v, v.BlockOffsets[block], kept);
    if (read != Status::Ok) return read;
    if (v.block_is_last) break;
    if (v.BlockOffsets.size() >= v.max_blocks) {
      v.file_cut = true;
      break;
    }
    bool unchanged = false;
    const size_t next = NextBlockStart(v, &unchanged);
    v.BlockOffsets.push_back(static_cast<uint32_t>(v.BlockOffsets[block] + next - 1));
    kept = unchanged ? v.block_bytes - (next - 1) : 0;
    std::memmove(Buffer(v), Buffer(v) + next - 1, kept);
  }
  // The last block stays in memory with its pages.
  BuildPageStarts(v);
  v.loaded_block = block;
  v.block_loaded = true;
  v.ViewerLastBlock = block;
  v.ViewerFileSize = v.BlockOffsets[block] + BlockEnd(v) - 1;
  return Status::Ok;
}

bool OnLastViewerPage(const ViewerState& v) {
  return v.ViewerBlock == v.ViewerLastBlock && v.ViewerPage >= v.BlockPages;
}

int ViewerPercentage(const ViewerState& v) {
  if (OnLastViewerPage(v) || v.ViewerFileSize == 0) return 100;
  const uint64_t end = uint64_t{v.BlockOffsets[v.ViewerBlock]} +
                       v.PageStarts[static_cast<size_t>(v.ViewerPage + 1)];
  // Only the last page may claim all of the file.
  return static_cast<int>(std::min<uint64_t>(end * 100 / v.ViewerFileSize, 99));
}

// Walking the page with a line and a column counter (a line feed starts the next line, every
// other byte advances the column), the start is the byte after the cursor's; a cursor beyond
// the end of its line starts at the next line, and one below the page's last line at the
// page's first byte.
size_t SearchStartPosition(const ViewerState& v) {
  const size_t from = v.PageStarts[static_cast<size_t>(v.ViewerPage)];
  const size_t to = v.PageStarts[static_cast<size_t>(v.ViewerPage + 1)] - 1;
  const uint8_t* bytes = Buffer(v);
  int line = 1;
  int column = 1;
  bool row_reached = false;
  for (size_t i = from; i <= to; ++i) {
    const uint8_t c = bytes[i - 1];
    if (line == v.ViewerRow) {
      row_reached = true;
      if (column == v.ViewerColumn || (c == LineFeed && column < v.ViewerColumn)) return i + 1;
    }
    if (c == LineFeed) {
      if (++line > v.ViewerRow) break;
      column = 1;
    } else {
      ++column;
    }
  }
  return row_reached ? to + 1 : from;
}

ViewerMatch FindViewerText(ViewerState& v, size_t start) {
  const std::string_view text = v.ViewerSearchText.View();
  ViewerMatch result;
  if (text.empty()) return result;
  const std::boyer_moore_horspool_searcher searcher(text.begin(), text.end());
  const char* base = reinterpret_cast<const char*>(Buffer(v));
  uint32_t block = v.loaded_block;
  size_t from = start;
  for (;;) {
    const char* last = base + BlockEnd(v) - 1;
    const char* hit = from >= 1 && base + from - 1 < last
                          ? std::search(base + from - 1, last, searcher)
                          : last;
    for (; hit != last; hit = std::search(hit + 1, last, searcher)) {
      const size_t position = static_cast<size_t>(hit - base) + 1;
      const int page = PageAt(v, position);
      // A match lies wholly on the page where it begins.
      if (position + text.size() > v.PageStarts[static_cast<size_t>(page + 1)]) continue;
      const uint8_t* page_first = Buffer(v) + v.PageStarts[static_cast<size_t>(page)] - 1;
      const uint8_t* match = Buffer(v) + position - 1;
      TextPosition& found = result.at;
      result.found = true;
      found.block = block;
      found.page = page;
      found.row = 1 + static_cast<int>(std::count(page_first, match, LineFeed));
      const uint8_t* line_start = page_first;
      for (const uint8_t* p = match; p > page_first; --p) {
        if (p[-1] == LineFeed) {
          line_start = p;
          break;
        }
      }
      found.column = 1 + static_cast<int>(match - line_start);
      return result;
    }
    if (block >= v.ViewerLastBlock) return result;
    result.status = LoadViewerBlock(v, ++block);
    if (result.status != Status::Ok) return result;
    from = 1;
  }
}

}  // namespace discorb
