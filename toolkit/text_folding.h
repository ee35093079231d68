// Texts as the searches compare them. Every letter of the PC character set stands for its
// plain capital, so that neither case nor accents count: "Björk", "BJORK" and "bjork" are
// one name, as are "é", "É", "è" and "E". "æ" and "Æ" stand for "AE", "ß" for "SS", the
// Greek small sigma and phi for their capitals; everything that is not a letter stands for
// itself. One table of 256 entries does it (text_folding.cc, written from the chart of code
// page 437). A search folds its text once (SearchPattern) and each text it looks at as it
// compares.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "store/text60.h"

namespace discorb {

// The text with every character replaced by its folding (one or two characters).
std::string FoldText(std::string_view cp437);

// A search text, folded once.
class SearchPattern {
 public:
  explicit SearchPattern(std::string_view text) : folded_(FoldText(text)) {}
  // The Length characters of the text; the filler never takes part.
  explicit SearchPattern(const Text60& text) : SearchPattern(text.View()) {}
  const std::string& Folded() const { return folded_; }

 private:
  std::string folded_;
};

namespace folding {

// What a look at the bytes of a text looks for.
enum Look { HighBytes, LettersAndHighBytes };

// Whether any of the eight bytes of `word` may fold to something else: a byte from 80h up or
// (for LettersAndHighBytes) one of a..z. Each byte is looked at in its top bit: the low seven
// bits plus 80h - 'a' reach it from 'a' on, plus 80h - 'z' - 1 from past 'z' on, and neither
// sum carries into the next byte.
inline uint64_t MayFold(uint64_t word, Look look) {
  constexpr uint64_t Ones = 0x0101010101010101ULL;
  if (look == HighBytes) return word & (0x80 * Ones);
  const uint64_t low7 = word & (0x7F * Ones);
  const uint64_t from_a = low7 + (0x80 - 'a') * Ones;
  const uint64_t past_z = low7 + (0x80 - 'z' - 1) * Ones;
  return (word | (from_a & ~past_z)) & (0x80 * Ones);
}

// The whole text in words of eight bytes; the last word may overlap the one before, and a
// text shorter than a word is taken in overlapping pieces, so that no byte outside the text is
// read and no copy of variable length is needed.
inline bool MayFold(std::string_view text, Look look) {
  const char* p = text.data();
  const size_t n = text.size();
  uint64_t flags = 0;
  if (n >= 8) {
    uint64_t word;
    for (size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&word, p + i, 8);
      flags |= MayFold(word, look);
    }
    std::memcpy(&word, p + n - 8, 8);
    flags |= MayFold(word, look);
  } else if (n >= 4) {
    uint32_t first;
    uint32_t last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    flags = MayFold(first | uint64_t{last} << 32, look);
  } else if (n > 0) {
    flags = MayFold(uint64_t{static_cast<uint8_t>(p[0])} |
                        uint64_t{static_cast<uint8_t>(p[n / 2])} << 8 |
                        uint64_t{static_cast<uint8_t>(p[n - 1])} << 16,
                    look);
  }
  return flags != 0;
}

}  // namespace folding

// ContainsText with the folding done: for a text in which something may fold.
bool ContainsFoldedText(const SearchPattern& pattern, std::string_view text);

// True when the folded pattern occurs as one contiguous run anywhere in the folded text;
// an empty pattern occurs everywhere. Most texts are answered here, without a call: one
// shorter than the pattern can hold it only once folded longer, which takes a character of
// two (from 80h up), and never beyond twice its length; a text in which nothing folds is
// its own folding (stored texts are mostly capitals).
inline bool ContainsText(const SearchPattern& pattern, std::string_view text) {
  const std::string& wanted = pattern.Folded();
  if (text.size() < wanted.size()) {
    if (2 * text.size() < wanted.size() || !folding::MayFold(text, folding::HighBytes)) return false;
  } else if (!folding::MayFold(text, folding::LettersAndHighBytes)) {
    return text.find(wanted) != std::string_view::npos;
  }
  return ContainsFoldedText(pattern, text);
}
inline bool ContainsText(const SearchPattern& pattern, const Text60& text) {
  return ContainsText(pattern, text.View());
}

}  // namespace discorb
