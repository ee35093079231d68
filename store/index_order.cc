// The in-memory index: its two orders (by artist then title, by title then artist), the
// same orders over the match list, adding and removing entries, finding a CD by its code.
// Keys compare as unsigned bytes with no case folding; a text that is a leading part of
// another sorts first. The sorts are stable: entries equal in both keys keep their order,
// so a catalogue sorted one way and back is as it was.
//
// A sort works on a list of small items, each an index number with the first bytes of its
// keys as numbers, and then gives the index its new order in one step; most comparisons are
// decided by the numbers alone, without a look at the texts.
#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "store/store.h"

namespace discorb {

namespace {

constexpr std::string_view EmptyMessage = "Index is empty, press any key to continue.";
constexpr std::string_view FullMessage = "Index is full, press any key to continue.";
constexpr std::string_view OutOfMemoryMessage =
    "Out of memory, no more cds may be added. Press any key to continue.";

// std::string compares through char_traits<char>, which orders bytes as unsigned values
// and the shorter of two texts with a common start first: exactly the key order.
bool ComesAfter(const IndexEntry& a, const IndexEntry& b, bool by_artist) {
  const std::string& a_first = by_artist ? a.Artist : a.Title;
  const std::string& b_first = by_artist ? b.Artist : b.Title;
  int first = a_first.compare(b_first);
  if (first != 0) return first > 0;
  const std::string& a_second = by_artist ? a.Title : a.Artist;
  const std::string& b_second = by_artist ? b.Title : b.Artist;
  return a_second.compare(b_second) > 0;
}

// Eight bytes of a key from `at` on as a number that orders as the texts do: big-endian,
// a short text padded with 0. Where two such numbers differ, the texts differ within those
// bytes (or one ends there), and that first difference orders the texts the same way.
uint64_t KeyWord(const std::string& text, size_t at) {
  uint64_t word = 0;
  for (size_t i = at; i < at + 8; ++i) {
    const uint64_t byte = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
    word = word << 8 | byte;
  }
  return word;
}

// What a sort compares first: the first key's first 24 bytes and its length (counted up to
// 25), then, when the first key is no longer than 24 bytes and so wholly in the item, the
// second key's first 8 bytes. Equal items have equal first keys up to 24 bytes; only then
// are the texts looked at. (Artists and titles are mostly shorter.)
struct SortItem {
  uint64_t first[3];
  uint64_t second;
  uint32_t first_length;
  int number;  // what is sorted: an index number, or a position in the match list
};

constexpr size_t WholeInItem = 24;

SortItem ItemFor(const IndexEntry& e, bool by_artist, int number) {
  const std::string& first = by_artist ? e.Artist : e.Title;
  const std::string& second = by_artist ? e.Title : e.Artist;
  const bool whole = first.size() <= WholeInItem;
  return {{KeyWord(first, 0), KeyWord(first, 8), KeyWord(first, 16)},
          whole ? KeyWord(second, 0) : 0,
          static_cast<uint32_t>(whole ? first.size() : WholeInItem + 1),
          number};
}

// Sorts positions 1..count stably by the entry that `entry_of(position)` names, and returns
// the positions in their new order.
template <typename EntryOf>
std::vector<SortItem> SortedPositions(int count, EntryOf entry_of, bool by_artist) {
  std::vector<SortItem> items(static_cast<size_t>(count < 0 ? 0 : count));
  for (int i = 1; i <= count; ++i) items[static_cast<size_t>(i - 1)] = ItemFor(entry_of(i), by_artist, i);
  std::stable_sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) {
    if (a.first[0] != b.first[0]) return a.first[0] < b.first[0];
    if (a.first[1] != b.first[1]) return a.first[1] < b.first[1];
    if (a.first[2] != b.first[2]) return a.first[2] < b.first[2];
    if (a.first_length != b.first_length) return a.first_length < b.first_length;
    if (a.first_length <= WholeInItem && a.second != b.second) return a.second < b.second;
    return ComesAfter(entry_of(b.number), entry_of(a.number), by_artist);
  });
  return items;
}

// The new order of the positions sorted: new position i is old position order[i - 1].
std::vector<int> NewOrder(const std::vector<SortItem>& sorted) {
  std::vector<int> order(sorted.size());
  for (size_t i = 0; i < sorted.size(); ++i) order[i] = sorted[i].number;
  return order;
}

void Tell(Store& store, std::string_view message) {
  if (store.ui) store.ui->Tell(message);
}

}  // namespace

void SortIndex(Store& store, bool by_artist) {
  CatalogueIndex& index = store.Index;
  if (index.IndexCount <= 1) return;
  const auto sorted = SortedPositions(
      index.IndexCount, [&](int k) -> const IndexEntry& { return index.Entry(k); }, by_artist);
  index.Reorder(NewOrder(sorted));
}

void SortMatchList(Store& store, bool by_artist) {
  const CatalogueIndex& index = store.Index;
  MatchList& matches = store.Matches;
  if (matches.MatchCount <= 1) return;
  const auto sorted = SortedPositions(
      matches.MatchCount,
      [&](int j) -> const IndexEntry& { return index.Entry(matches.At(j)); }, by_artist);
  std::vector<int16_t> items(sorted.size());
  for (size_t i = 0; i < sorted.size(); ++i) items[i] = matches.At(sorted[i].number);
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
    IndexEntry entry;
    entry.Artist = various_artists ? std::string(VariousArtistsText) : std::string(artist);
    entry.Title = std::string(title);
    index.Append(std::move(entry), code, offset);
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
  // sort. A byte that is the same in every offset needs no pass.
  std::vector<uint64_t> items(n), other(n);
  for (size_t i = 0; i < n; ++i) items[i] = uint64_t{positions[i]} << 32 | (i + 1);
  for (int shift = 32; shift < 64; shift += 8) {
    size_t count[257] = {};
    for (uint64_t item : items) ++count[(item >> shift & 0xFF) + 1];
    if (std::find(std::begin(count) + 1, std::end(count), n) != std::end(count)) continue;
    for (size_t b = 1; b < 257; ++b) count[b] += count[b - 1];
    for (uint64_t item : items) other[count[item >> shift & 0xFF]++] = item;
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
