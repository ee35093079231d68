// Parsing the capacity asked for. Only plain digits are taken: a sign, blanks or a unit are
// refused rather than guessed at, and so is any number outside the range, since an index
// smaller than 75 would refuse CDs the previous program took and one above 32767 cannot be
// written.
#include "store/capacity_setting.h"

#include "store/records.h"

namespace discorb {

bool ParseCapacity(std::string_view text, int* capacity) {
  if (text.empty() || text.size() > 9) return false;  // nine digits cannot overflow an int
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < DefaultIndexCapacity || value > LargestIndexCapacity) return false;
  *capacity = value;
  return true;
}

std::string CapacityRefusal(std::string_view source, std::string_view value) {
  std::string line(source);
  line += source.starts_with("--") ? " " : "=";
  line += "\"" + std::string(value) + "\": the capacity must be a number of CDs from " +
          std::to_string(DefaultIndexCapacity) + " to " + std::to_string(LargestIndexCapacity) +
          ".";
  return line;
}

}  // namespace discorb
