// The capacity a user asks for: how many CDs the index may grow to, from the default 75
// (what the previous program reads) to the 32767 an index file can count. It is given to
// discorb and discorb-import with "--capacity N" or by the environment variable
// DISCORB_CAPACITY; the option wins. Loading raises it further to the number of CDs the
// catalogue already holds.
#pragma once

#include <string>
#include <string_view>

namespace discorb {

inline constexpr std::string_view CapacityOption = "--capacity";
inline constexpr std::string_view CapacityVariable = "DISCORB_CAPACITY";

// A number of CDs from DefaultIndexCapacity to LargestIndexCapacity, in decimal digits only.
bool ParseCapacity(std::string_view text, int* capacity);
// The one line that refuses `value`, given by `source` (the option or the variable), for
// standard error after the program's name.
std::string CapacityRefusal(std::string_view source, std::string_view value);

}  // namespace discorb
