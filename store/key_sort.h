// Sorting texts as the index orders its entries: byte by byte as unsigned values, a text that
// is a leading part of another first, equal texts in the order they were given.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace discorb {

// The bytes that may be read after each key given to SortedByKeys (their values do not
// matter), so that keys are taken eight bytes at a time.
inline constexpr size_t KeyReadableBeyond = 8;

// The numbers 0..keys.size() - 1 in the order of their keys.
std::vector<int> SortedByKeys(const std::vector<std::string_view>& keys);

}  // namespace discorb
