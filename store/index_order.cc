// The in-memory index: its two orders (by artist then title, by title then artist), the
// same orders over the match list, adding and removing entries, finding a CD by its code.
// Keys compare as unsigned bytes with no case folding; a text that is a leading part of
// another sorts first. The sorts are stable: entries equal in both keys keep their order,
// so a catalogue sorted one way and back is as it was.
//
// A sort puts the index numbers in order by their keys (key_sort.h) and then gives the index
// its new order in one step; no text moves.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "store/key_sort.h"
#include "store/store.h"

namespace discorb {

namespace {

constexpr std::string_view EmptyMessage = "Index is empty, press any key to continue.";
constexpr std::string_view FullMessage = "Index is full, press any key to continue.";
constexpr std::string_view OutOfMemoryMessage =
    "Out of memory, no more cds may be added. Press any key to continue.";

// A key's first text, and then its second, decide; each compares as unsigned bytes (as
// std::string_view does), a text that is a leading part of another first.
bool ComesBefore(const IndexEntry& a, const IndexEntry& b, bool by_artist) {
  const std::string_view a_first = by_artist ? a.Artist : a.Title;
  const std::string_view b_first = by_artist ? b.Artist : b.Title;
  if (const int first = a_first.compare(b_first); first != 0) return first < 0;
  return (by_artist ? a.Title : a.Artist) < (by_artist ? b.Title : b.Artist);
}

// The positions 1..count, each standing for index entry `index_number_of(position)`, in the
// order of their entries.
//
// Each entry's key for the sort is its first text, a 0 byte and its second text, which
// orders as the two texts do as long as no first text holds a 0 byte itself (a damaged
// file's): then the entries are compared text by text instead. By artist, the keys are the
// index's texts as they are kept; by title they are put together in a buffer of their own.
template <typename IndexNumberOf>
std::vector<int> SortedPositions(const CatalogueIndex& index, int count, IndexNumberOf index_number_of,
                                 bool by_artist) {
  const auto n = static_cast<size_t>(count < 0 ? 0 : count);
  bool joinable = true;
  size_t joined_bytes = 0;
  for (size_t i = 0; i < n; ++i) {
    const IndexEntry e = index.Entry(index_number_of(static_cast<int>(i + 1)));
    const std::string_view first = by_artist ? e.Artist : e.Title;
    joinable = joinable && (first.empty() || std::memchr(first.data(), 0, first.size()) == nullptr);
    joined_bytes += e.Artist.size() + 1 + e.Title.size();
  }
  std::vector<int> order(n);
  if (!joinable) {
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return ComesBefore(index.Entry(index_number_of(a + 1)), index.Entry(index_number_of(b + 1)),
                         by_artist);
    });
  } else {
    std::vector<std::string_view> keys(n);
    std::string joined;
    if (by_artist) {
      for (size_t i = 0; i < n; ++i) keys[i] = index.ArtistThenTitle(index_number_of(static_cast<int>(i + 1)));
    } else {
      joined.reserve(joined_bytes + KeyReadableBeyond);
      std::vector<size_t> starts(n);
      for (size_t i = 0; i < n; ++i) {
        const IndexEntry e = index.Entry(index_number_of(static_cast<int>(i + 1)));
        starts[i] = joined.size();
        joined.append(e.Title).push_back('\0');
        joined.append(e.Artist);
      }
      joined.append(KeyReadableBeyond, '\0');
      for (size_t i = 0; i < n; ++i) {
        const size_t end = i + 1 < n ? starts[i + 1] : joined.size() - KeyReadableBeyond;
        keys[i] = std::string_view(joined).substr(starts[i], end - starts[i]);
      }
    }
    order = SortedByKeys(keys);
  }
  for (int& position : order) ++position;
  return order;
}

void Tell(Store& store, std::string_view message) {
  if (store.ui) store.ui->Tell(message);
}

}  // namespace

void SortIndex(Store& store, bool by_artist) {
  CatalogueIndex& index = store.Index;
  if (index.IndexCount <= 1) return;
  index.Reorder(SortedPositions(index, index.IndexCount, [](int k) { return k; }, by_artist));
}

void SortMatchList(Store& store, bool by_artist) {
  const CatalogueIndex& index = store.Index;
  MatchList& matches = store.Matches;
  if (matches.MatchCount <= 1) return;
  const std::vector<int> sorted = SortedPositions(
      index, matches.MatchCount, [&](int j) { return static_cast<int>(matches.At(j)); }, by_artist);
  std::vector<int16_t> items(sorted.size());
  for (size_t i = 0; i < sorted.size(); ++i) items[i] = matches.At(sorted[i]);
  matches.Items = std::move(items);
}

bool IndexIsEmpty(Store& store) {
  if (store.Index.IndexCount != 0) return false;
  Tell(store, EmptyMessage);
  return true;
}

bool IndexIsFull(Store& store) {
  if (store.Index.IndexCount < store.IndexCapacity) return false;
  Tell(store, FullMessage);
  return true;
}

void AddToIndex(Store& store, uint32_t offset) {
  const CdRecord& cd = store.Cd;
  AddEntryToIndex(store, cd.Artist.View(), cd.Title.View(), cd.VariousArtists, cd.Code, offset);
}

void AddEntryToIndex(Store& store, std::string_view artist, std::string_view title,
                     bool various_artists, const CdCode& code, uint32_t offset) {
  CatalogueIndex& index = store.Index;
  // Callers test for a full index first; beyond what an index file can count nothing can
  // be added.
  if (index.IndexCount >= LargestIndexCapacity) return;
  try {
    index.Append(various_artists ? VariousArtistsText : artist, title, code, offset);
  } catch (const std::bad_alloc&) {
    // The CD's record stays in the data file without an entry; the caller goes on.
    Tell(store, OutOfMemoryMessage);
  }
}

void RemoveFromIndex(Store& store, int k) {
  CatalogueIndex& index = store.Index;
  if (k < 1 || k > index.IndexCount) return;
  index.IndexChanged = true;
  index.Remove(k);
}

void RemoveFromMatchList(Store& store, int j) {
  MatchList& matches = store.Matches;
  if (j < 1 || j > matches.MatchCount) return;
  int removed = matches.At(j);
  RemoveFromIndex(store, removed);
  matches.Items.erase(matches.Items.begin() + (j - 1));
  matches.MatchCount = static_cast<int16_t>(matches.Items.size());
  // Entries above the removed one moved down by one; the list keeps naming the same CDs.
  for (int16_t& k : matches.Items) {
    if (k > removed) --k;
  }
}

std::vector<int> InOffsetOrder(const std::vector<uint32_t>& positions) {
  const size_t n = positions.size();
  // Each item is an offset with its index number below it. They are sorted by one byte of
  // the offset at a time, lowest first, each pass keeping the order of the one before (so
  // equal offsets stay in index order): a few passes over the list rather than a comparison
  // sort. A byte that is the same in every offset needs no pass. The counts of all the
  // bytes are taken in one pass.
  std::vector<uint64_t> items(n), other(n);
  uint32_t highest = 0;
  for (size_t i = 0; i < n; ++i) {
    items[i] = uint64_t{positions[i]} << 32 | (i + 1);
    highest = std::max(highest, positions[i]);
  }
  // Bytes above the highest offset's are 0 in every offset.
  int bytes = 1;
  while (bytes < 4 && (highest >> (8 * bytes)) != 0) ++bytes;
  uint32_t count[4][256] = {};
  for (size_t i = 0; i < n; ++i) {
    for (int byte = 0; byte < bytes; ++byte) ++count[byte][positions[i] >> (8 * byte) & 0xFF];
  }
  for (int byte = 0; byte < bytes; ++byte) {
    uint32_t* const counts = count[byte];
    if (std::find(counts, counts + 256, n) != counts + 256) continue;
    uint32_t at = 0;
    for (int b = 0; b < 256; ++b) at += std::exchange(counts[b], at);
    const int shift = 32 + 8 * byte;
    for (uint64_t item : items) other[counts[item >> shift & 0xFF]++] = item;
    items.swap(other);
  }
  std::vector<int> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(items[i] & 0xFFFFFFFF);
  return order;
}

std::vector<int> InOffsetOrder(const CatalogueIndex& index) { return InOffsetOrder(index.Positions()); }

int FindCode(const Store& store, const CdCode& code) {
  if (code == BlankCode) return 0;
  for (int k = 1; k <= store.Index.IndexCount; ++k) {
    if (store.Index.Code(k) == code) return k;
  }
  return 0;
}

int FindCodeInMatches(const Store& store, const CdCode& code) {
  if (code == BlankCode) return 0;
  for (int j = 1; j <= store.Matches.MatchCount; ++j) {
    int k = store.Matches.At(j);
    if (k >= 1 && k <= store.Index.IndexCount && store.Index.Code(k) == code) return j;
  }
  return 0;
}

}  // namespace discorb
