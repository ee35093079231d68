// Text60: the fixed 60-character text field of the catalogue records, with its length.
// Only the first Length characters count; the rest is filler (blanks after ClearText,
// NUL bytes after reading an empty text from a file). Characters are CP437 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace discorb {

constexpr int Text60Capacity = 60;

struct Text60 {
  std::array<char, Text60Capacity> Chars;
  int16_t Length = 0;

  Text60() { Chars.fill(' '); }
  // Characters are numbered from 1, as the editing algorithms count them.
  char& At(int position) { return Chars[static_cast<size_t>(position - 1)]; }
  char At(int position) const { return Chars[static_cast<size_t>(position - 1)]; }
  // The characters that count.
  std::string Text() const { return std::string(Chars.data(), static_cast<size_t>(Length)); }
  std::string_view View() const { return std::string_view(Chars.data(), static_cast<size_t>(Length)); }
  // A cleared text holding `text` (cut to 60 characters).
  static Text60 From(std::string_view text);
};

inline Text60 Text60::From(std::string_view text) {
  Text60 t;
  size_t n = text.size() < Text60Capacity ? text.size() : Text60Capacity;
  for (size_t i = 0; i < n; ++i) t.Chars[i] = text[i];
  t.Length = static_cast<int16_t>(n);
  return t;
}

}  // namespace discorb
