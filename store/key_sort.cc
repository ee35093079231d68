// A sort that looks at each byte of a key about once: the keys are split into groups by
// their first byte that is not the same in all of them (a counting pass, which keeps the
// order of equal keys), each group again by its next such byte, and small groups are put in
// order by comparing keys directly. Every key carries the eight bytes it is being split by
// (and the eight after them) as numbers, so the splitting and most comparisons read no
// text; runs of bytes that all keys share, such as a common first word, cost one look at
// each key for every eight bytes.
#include "store/key_sort.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace discorb {

namespace {

// Eight bytes of `key` from `at` on as a number that orders as the bytes do: big-endian,
// the bytes past the key's end counted as 0. A key shorter than another that it begins
// gives the same numbers up to its end; its length decides only then.
uint64_t KeyWord(std::string_view key, size_t at) {
  if (at >= key.size()) return 0;
  uint64_t word;
  std::memcpy(&word, key.data() + at, sizeof word);  // KeyReadableBeyond makes this safe
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  const size_t left = key.size() - at;
  if (left < 8) word &= ~uint64_t{0} << (8 * (8 - left));
  return word;
}

struct Item {
  uint64_t word;  // the key's bytes from the group's depth on
  uint64_t next;  // ... and the eight after those
  int number;
};

// Groups of at most this many keys are ordered by comparing them.
constexpr size_t SmallGroup = 16;

class KeySorter {
 public:
  explicit KeySorter(const std::vector<std::string_view>& keys) : keys_(keys), spare_(keys.size()) {}

  void Sort(Item* items, size_t n, size_t depth) {
    for (;;) {
      if (n <= SmallGroup) return InsertionSort(items, n, depth);
      uint64_t differ = 0;
      for (size_t i = 1; i < n; ++i) differ |= items[i].word ^ items[0].word;
      if (differ != 0) return SplitByByte(items, n, depth, std::countl_zero(differ) / 8);
      // All keys share these eight bytes: on to the next eight, unless every key ends here.
      if (!AnyLonger(items, n, depth + 8)) return OrderByLength(items, n);
      depth += 8;
      for (size_t i = 0; i < n; ++i) {
        items[i].word = items[i].next;
        items[i].next = KeyWord(keys_[static_cast<size_t>(items[i].number)], depth + 8);
      }
    }
  }

 private:
  std::string_view Key(const Item& item) const { return keys_[static_cast<size_t>(item.number)]; }

  bool AnyLonger(const Item* items, size_t n, size_t length) const {
    for (size_t i = 0; i < n; ++i) {
      if (Key(items[i]).size() > length) return true;
    }
    return false;
  }

  // Keys equal but for their lengths (the longer ones end in 0 bytes): the shorter first.
  void OrderByLength(Item* items, size_t n) const {
    std::stable_sort(items, items + n, [&](const Item& a, const Item& b) {
      return Key(a).size() < Key(b).size();
    });
  }

  // Whether a comes before b; both share their first `depth` bytes.
  bool Before(const Item& a, const Item& b, size_t depth) const {
    if (a.word != b.word) return a.word < b.word;
    if (a.next != b.next) return a.next < b.next;
    // Equal up to `rest`, with 0 bytes standing in past a key's end: a key that ends before
    // `rest` is a leading part of the other, which the lengths then order.
    const size_t rest = depth + 16;
    const std::string_view ka = Key(a), kb = Key(b);
    if (ka.size() < rest || kb.size() < rest) return ka.size() < kb.size();
    return ka.substr(rest) < kb.substr(rest);
  }

  // A key moves only past keys it comes strictly before: equal keys keep their order.
  void InsertionSort(Item* items, size_t n, size_t depth) const {
    for (size_t i = 1; i < n; ++i) {
      const Item item = items[i];
      size_t j = i;
      for (; j > 0 && Before(item, items[j - 1], depth); --j) items[j] = items[j - 1];
      items[j] = item;
    }
  }

  // Splits the keys by byte `byte` of their words (0 the first), in a pass that keeps the
  // order of the keys within each group, and sorts each group.
  void SplitByByte(Item* items, size_t n, size_t depth, int byte) {
    const int shift = 56 - 8 * byte;
    auto digit = [shift](const Item& item) { return static_cast<unsigned>(item.word >> shift) & 0xFF; };
    // Only the digits from the lowest to the highest found are gone through: the bytes of
    // texts mostly lie close together (letters, digits, the blank).
    uint32_t count[256] = {};
    unsigned lowest = 255, highest = 0;
    for (size_t i = 0; i < n; ++i) {
      const unsigned d = digit(items[i]);
      ++count[d];
      lowest = std::min(lowest, d);
      highest = std::max(highest, d);
    }
    uint32_t end[256];
    uint32_t at = 0;
    for (unsigned d = lowest; d <= highest; ++d) {
      end[d] = at;
      at += count[d];
    }
    for (size_t i = 0; i < n; ++i) spare_[end[digit(items[i])]++] = items[i];
    std::memcpy(items, spare_.data(), n * sizeof(Item));
    for (unsigned d = lowest; d <= highest; ++d) {
      if (count[d] > 1) Sort(items + (end[d] - count[d]), count[d], depth);
    }
  }

  const std::vector<std::string_view>& keys_;
  std::vector<Item> spare_;
};

}  // namespace

std::vector<int> SortedByKeys(const std::vector<std::string_view>& keys) {
  std::vector<Item> items(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    items[i] = {KeyWord(keys[i], 0), KeyWord(keys[i], 8), static_cast<int>(i)};
  }
  KeySorter(keys).Sort(items.data(), items.size(), 0);
  std::vector<int> order(items.size());
  for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].number;
  return order;
}

}  // namespace discorb
