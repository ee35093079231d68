// The in-memory index: its two orders (by artist then title, by title then artist), the
// same orders over the match list, adding and removing entries, finding a CD by its code.
// Keys compare as unsigned bytes with no case folding; a text that is a leading part of
// another sorts first. The sort is a Shell sort with halving gaps whose passes repeat until
// nothing moves; equal entries end in the order those exact steps leave them.
#include <new>
#include <utility>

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

// Shell sort over positions 1..count: `after(i, j)` compares, `exchange(i, j)` swaps.
template <typename After, typename Exchange>
void ShellSort(int count, After after, Exchange exchange) {
  if (count <= 1) return;
  for (int gap = count / 2; gap > 0; gap /= 2) {
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (int i = 1; i <= count - gap; ++i) {
        if (after(i, i + gap)) {
          exchange(i, i + gap);
          exchanged = true;
        }
      }
    }
  }
}

void Tell(Store& store, std::string_view message) {
  if (store.ui) store.ui->Tell(message);
}

}  // namespace

void SortIndex(Store& store, bool by_artist) {
  CatalogueIndex& index = store.Index;
  ShellSort(
      index.IndexCount,
      [&](int i, int j) { return ComesAfter(index.Entry(i), index.Entry(j), by_artist); },
      [&](int i, int j) {
        std::swap(index.Entry(i), index.Entry(j));
        std::swap(index.Code(i), index.Code(j));
        std::swap(index.Position(i), index.Position(j));
      });
}

void SortMatchList(Store& store, bool by_artist) {
  const CatalogueIndex& index = store.Index;
  MatchList& matches = store.Matches;
  ShellSort(
      matches.MatchCount,
      [&](int i, int j) {
        return ComesAfter(index.Entry(matches.At(i)), index.Entry(matches.At(j)), by_artist);
      },
      [&](int i, int j) { std::swap(matches.At(i), matches.At(j)); });
}

bool IndexIsEmpty(Store& store) {
  if (store.Index.IndexCount != 0) return false;
  Tell(store, EmptyMessage);
  return true;
}

bool IndexIsFull(Store& store) {
  if (store.Index.IndexCount < IndexCapacity) return false;
  Tell(store, FullMessage);
  return true;
}

void AddToIndex(Store& store, uint32_t offset) {
  CatalogueIndex& index = store.Index;
  // Callers test for a full index first; past the arrays' end nothing can be added.
  if (index.IndexCount >= IndexCapacity) return;
  const CdRecord& cd = store.Cd;
  int k = index.IndexCount + 1;
  try {
    IndexEntry entry;
    entry.Artist = cd.VariousArtists ? std::string(VariousArtistsText) : cd.Artist.Text();
    entry.Title = cd.Title.Text();
    index.Entry(k) = std::move(entry);
  } catch (const std::bad_alloc&) {
    // The CD's record stays in the data file without an entry; the caller goes on.
    Tell(store, OutOfMemoryMessage);
    return;
  }
  index.Position(k) = offset;
  index.Code(k) = cd.Code;
  index.IndexCount = static_cast<int16_t>(k);
}

void RemoveFromIndex(Store& store, int k) {
  CatalogueIndex& index = store.Index;
  if (k < 1 || k > index.IndexCount) return;
  index.IndexChanged = true;
  --index.IndexCount;
  for (int i = k; i <= index.IndexCount; ++i) {
    index.Entry(i) = std::move(index.Entry(i + 1));
    index.Code(i) = index.Code(i + 1);
    index.Position(i) = index.Position(i + 1);
  }
  index.Entry(index.IndexCount + 1) = IndexEntry{};
}

void RemoveFromMatchList(Store& store, int j) {
  MatchList& matches = store.Matches;
  if (j < 1 || j > matches.MatchCount) return;
  int removed = matches.At(j);
  RemoveFromIndex(store, removed);
  --matches.MatchCount;
  for (int i = j; i <= matches.MatchCount; ++i) matches.At(i) = matches.At(i + 1);
  // Entries above the removed one moved down by one; the list keeps naming the same CDs.
  for (int i = 1; i <= matches.MatchCount; ++i) {
    if (matches.At(i) > removed) --matches.At(i);
  }
}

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
