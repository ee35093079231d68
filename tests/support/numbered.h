// Numbered names for test data made in loops ("T" and 7 give "T7"). The text is built by
// appending: g++ 12 at -O3 warns (-Wrestrict, a false positive inside libstdc++) on the
// plain `"T" + std::to_string(n)`.
#pragma once

#include <string>
#include <string_view>

namespace discorb {

inline std::string Numbered(std::string_view prefix, long n) {
  std::string text(prefix);
  text += std::to_string(n);
  return text;
}

}  // namespace discorb
