// Text and number helpers: upper-casing of the ASCII letters, and decimal images of numbers
// for screens and reports.
#include "toolkit/text_utils.h"

namespace discorb {

void ToUpper(char& c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string TwoDigits(int n) {
  // Outside 0..99 two digits cannot hold the value; show all of it rather than garbage.
  if (n < 0 || n > 99) return LongNumberImage(n);
  return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

std::string NumberImage(int n) { return LongNumberImage(n); }

std::string LongNumberImage(int32_t n) {
  // Worked on as a 64-bit magnitude so that the most negative value has an image too.
  int64_t value = n;
  const bool negative = value < 0;
  if (negative) value = -value;
  std::string digits;
  while (value >= 10) {
    digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
    value /= 10;
  }
  digits.insert(digits.begin(), static_cast<char>('0' + value));
  if (negative) digits.insert(digits.begin(), '-');
  return digits;
}

}  // namespace discorb
