// Texts as the searches compare them. Every letter of the PC character set stands for its
// plain capital, so that neither case nor accents count: "Björk", "BJORK" and "bjork" are
// one name, as are "é", "É", "è" and "E". "æ" and "Æ" stand for "AE", "ß" for "SS", the
// Greek small sigma and phi for their capitals; everything that is not a letter stands for
// itself. One table of 256 entries does it (text_folding.cc, written from the chart of code
// page 437). A search folds its text once (SearchPattern) and each text it looks at as it
// compares.
#pragma once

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

// True when the folded pattern occurs as one contiguous run anywhere in the folded text;
// an empty pattern occurs everywhere.
bool ContainsText(const SearchPattern& pattern, std::string_view text);
inline bool ContainsText(const SearchPattern& pattern, const Text60& text) {
  return ContainsText(pattern, text.View());
}

}  // namespace discorb
