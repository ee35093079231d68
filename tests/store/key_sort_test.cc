// The key sort against std::stable_sort of the same keys: byte order as unsigned values, a
// leading part first, equal keys in the order given.
#include "store/key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace discorb {
namespace {

std::vector<int> Expected(const std::vector<std::string_view>& keys) {
  std::vector<int> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
  return order;
}

// Keys back to back in one buffer, with the bytes the sort may read beyond the last.
struct Keys {
  std::string bytes;
  std::vector<size_t> starts, lengths;
  void Add(const std::string& key) {
    starts.push_back(bytes.size());
    lengths.push_back(key.size());
    bytes += key;
  }
  std::vector<std::string_view> Views() {
    bytes.append(KeyReadableBeyond, '\x7f');
    std::vector<std::string_view> views;
    for (size_t i = 0; i < starts.size(); ++i) views.emplace_back(bytes.data() + starts[i], lengths[i]);
    return views;
  }
};

struct Case {
  const char* name;
  std::vector<std::string> keys;
};

// Small sets, each of which a shortcut of the sort could get wrong.
TEST(KeySort, OrdersAsStableSortDoes) {
  using namespace std::string_literals;
  const std::vector<Case> cases = {
      {"empty and equal keys keep their order", {"B", "", "A", "", "B", "A"}},
      {"a leading part first", {"ABC", "AB", "ABCD", "A", "AB"}},
      {"a trailing 0 byte is not the end", {"A\0"s, "A", "A\0\0"s, "A\0"s, "A"}},
      {"bytes above 127 after ASCII", {"\xe9t\xe9", "ete", "\xff", "z"}},
      {"long common starts", {std::string(40, 'X') + "B", std::string(40, 'X') + "A", std::string(40, 'X'),
                              std::string(17, 'X') + "\0"s, std::string(17, 'X'), std::string(16, 'X')}},
  };
  for (const Case& c : cases) {
    Keys keys;
    for (const std::string& k : c.keys) keys.Add(k);
    const auto views = keys.Views();
    EXPECT_EQ(SortedByKeys(views), Expected(views)) << c.name;
  }
}

// Many keys from a few bytes (0 among them) with shared starts of every length, enough of
// them that the keys are split into groups, and groups into groups, before being compared.
TEST(KeySort, OrdersManyKeysWithSharedStartsAsStableSortDoes) {
  std::mt19937 random(15);
  const std::string alphabet("\0AB \xe9", 5);
  for (int round = 0; round < 20; ++round) {
    Keys keys;
    const std::string common(static_cast<size_t>(random() % 30), 'Q');
    for (int i = 0; i < 2000; ++i) {
      std::string key = common;
      const size_t length = random() % 30;
      for (size_t j = 0; j < length; ++j) key += alphabet[random() % alphabet.size()];
      keys.Add(key);
    }
    const auto views = keys.Views();
    ASSERT_EQ(SortedByKeys(views), Expected(views)) << "round " << round;
  }
}

}  // namespace
}  // namespace discorb
