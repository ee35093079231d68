// The viewer's blocks and pages. A block is read from a page start; its bytes are cut into
// pages of 23 line feeds, a form feed ending its page at once (and reading as a line feed
// from then on). The page still open when a block's bytes run out belongs to the next
// block, which starts at that page's first byte; a block in which no page ends at all is
// one page of its own, so that every block advances. A block whose last byte ends a page
// keeps all its pages and the next block starts right after it; where such a block ends in
// the middle of a UTF-8 sequence, it ends before that sequence instead, so that no character
// of a decoded file is split between two blocks.
//
// The opening pass also tells whether the file is shown decoded as UTF-8 (utf8_text.h): every
// byte is fed to the check once, as it is first read. In a decoded file a character takes one
// cell whatever its bytes, so the columns of the cursor and of a search count characters.
#include "toolkit/viewer_blocks.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "dosfiles/cp437.h"
#include "toolkit/utf8_text.h"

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
      starts[2] = static_cast<uint16_t>(n + 1 - UnfinishedTail(bytes, n));
    }
  } else {
    starts[static_cast<size_t>(pages + 1)] = static_cast<uint16_t>(n + 1);
  }
  v.BlockPages = pages;
}

// The line feeds and form feeds among n bytes.
ByteCounts CountBytes(const uint8_t* bytes, size_t n) {
  return ByteCounts{CountLineFeeds(bytes, n), std::memchr(bytes, FormFeed, n) != nullptr};
}

// Where the block after the one in the buffer starts (a position from 1 in the buffer),
// for a block that is not the file's last; `counts` are the block's line and form feeds.
// Without a form feed, pages end at every 23rd line feed, so the next block starts after the
// last such line feed, found by stepping back over the line feeds of the open page; this
// spares the opening pass the page table of blocks that are not shown. A block with a form
// feed, or one in which no page ends, is cut into pages as LoadViewerBlock cuts it; then
// `*unchanged` is false, as the form feeds in the buffer have become line feeds.
size_t NextBlockStart(ViewerState& v, const ByteCounts& counts, bool* unchanged) {
  const uint8_t* bytes = Buffer(v);
  const size_t n = v.block_bytes;
  const size_t line_feeds = counts.line_feeds;
  *unchanged = line_feeds >= ViewerPageLines && !counts.form_feed;
  if (!*unchanged) {
    BuildPageStarts(v);
    return BlockEnd(v);
  }
  // Back over the open page's line feeds to the one that ended the page before it.
  size_t open_lines = line_feeds % ViewerPageLines;
  size_t end = n;
  for (;;) {
    const auto* line_feed = static_cast<const uint8_t*>(memrchr(bytes, LineFeed, end));
    end = static_cast<size_t>(line_feed - bytes);
    if (open_lines-- == 0) break;
  }
  return end + 2;
}

// Bytes of the character at buffer position i (from 1), within the page ending at `to`: one in
// a file shown byte by byte, the UTF-8 sequence in a decoded one.
size_t CharacterBytes(const ViewerState& v, const uint8_t* bytes, size_t i, size_t to) {
  if (!v.utf8) return 1;
  return std::min<size_t>(static_cast<size_t>(SequenceLength(bytes[i - 1])), to + 1 - i);
}

// Whether the character at buffer position i takes a cell: all do but the byte order mark of
// a decoded file.
bool TakesCell(const ViewerState& v, const uint8_t* bytes, size_t i, size_t to) {
  return !v.utf8 || i + 2 > to || bytes[i - 1] != 0xEF || bytes[i] != 0xBB || bytes[i + 1] != 0xBF;
}

// The cells that the bytes from position `from` up to, not including, `to` take on a line.
int CellsBetween(const ViewerState& v, const uint8_t* bytes, size_t from, size_t to) {
  int cells = 0;
  for (size_t i = from; i < to; i += CharacterBytes(v, bytes, i, to - 1)) {
    if (TakesCell(v, bytes, i, to - 1)) ++cells;
  }
  return cells;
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
  ByteCounts kept_counts;
  Utf8Check utf8(v.utf8_kernel);
  uint64_t checked = 0;  // bytes of the file fed to the check
  for (;; ++block) {
    v.block_loaded = false;
    const uint32_t offset = v.BlockOffsets[block];
    const FileStatus read = ReadBlockBytes(v, offset, kept);
    if (read != Status::Ok) return read;
    // The block's first bytes may have been looked at already: those kept from the block
    // before, or those read again after a form feed. The others are checked and counted in
    // one pass while the file may still be UTF-8.
    const size_t first_new =
        std::min(v.block_bytes, static_cast<size_t>(std::max<uint64_t>(checked, offset) - offset));
    // The kept bytes are the open page of the block before: its line feeds, no form feed.
    ByteCounts counts = kept > 0 && first_new == kept ? kept_counts : CountBytes(Buffer(v), first_new);
    ByteCounts fresh;
    const uint8_t* new_bytes = Buffer(v) + first_new;
    const size_t new_count = v.block_bytes - first_new;
    if (!utf8.Feed(new_bytes, new_count, &fresh)) fresh = CountBytes(new_bytes, new_count);
    counts.line_feeds += fresh.line_feeds;
    counts.form_feed = counts.form_feed || fresh.form_feed;
    checked = std::max<uint64_t>(checked, offset + v.block_bytes);
    if (v.block_is_last) break;
    if (v.BlockOffsets.size() >= v.max_blocks) {
      v.file_cut = true;
      break;
    }
    bool unchanged = false;
    const size_t next = NextBlockStart(v, counts, &unchanged);
    v.BlockOffsets.push_back(static_cast<uint32_t>(v.BlockOffsets[block] + next - 1));
    kept = unchanged ? v.block_bytes - (next - 1) : 0;
    kept_counts = ByteCounts{counts.line_feeds % ViewerPageLines, false};
    std::memmove(Buffer(v), Buffer(v) + next - 1, kept);
  }
  // The last block stays in memory with its pages.
  BuildPageStarts(v);
  v.loaded_block = block;
  v.block_loaded = true;
  v.ViewerLastBlock = block;
  v.ViewerFileSize = v.BlockOffsets[block] + BlockEnd(v) - 1;
  // A file shown only in part is judged by the part shown.
  v.utf8 = v.file_cut ? utf8.ValidSoFar() && utf8.DecodedAtEnd() : utf8.DecodedAtEnd();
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
// other character that takes a cell advances the column), the start is the character after
// the cursor's; a cursor beyond
// the end of its line starts at the next line, and one below the page's last line at the
// page's first byte.
size_t SearchStartPosition(const ViewerState& v) {
  const size_t from = v.PageStarts[static_cast<size_t>(v.ViewerPage)];
  const size_t to = v.PageStarts[static_cast<size_t>(v.ViewerPage + 1)] - 1;
  const uint8_t* bytes = Buffer(v);
  int line = 1;
  int column = 1;
  bool row_reached = false;
  for (size_t i = from; i <= to;) {
    const uint8_t c = bytes[i - 1];
    const size_t length = CharacterBytes(v, bytes, i, to);
    const bool cell = TakesCell(v, bytes, i, to);
    if (line == v.ViewerRow && cell) {
      row_reached = true;
      if (column == v.ViewerColumn || (c == LineFeed && column < v.ViewerColumn)) return i + length;
    }
    if (c == LineFeed) {
      if (++line > v.ViewerRow) break;
      column = 1;
    } else if (cell) {
      ++column;
    }
    i += length;
  }
  return row_reached ? to + 1 : from;
}

ViewerMatch FindViewerText(ViewerState& v, size_t start) {
  // A decoded file is searched for the UTF-8 form of the text typed.
  const std::string wanted = v.utf8 ? Utf8FromCp437(v.ViewerSearchText.View())
                                    : std::string(v.ViewerSearchText.View());
  const std::string_view text = wanted;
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
      found.column = 1 + CellsBetween(v, Buffer(v), static_cast<size_t>(line_start - Buffer(v)) + 1,
                                      position);
      return result;
    }
    if (block >= v.ViewerLastBlock) return result;
    result.status = LoadViewerBlock(v, ++block);
    if (result.status != Status::Ok) return result;
    from = 1;
  }
}

}  // namespace discorb
