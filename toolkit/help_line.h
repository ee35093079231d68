// Help lines whose words the mouse can click. A screen gives its help line as a table of
// words, each with what a click on it means; the line shown is the words joined by single
// blanks, centred on the message line as every message is, and the word under a click is
// found in that same text. Rewording a help line therefore moves its click map with it:
// nothing repeats the words' columns.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/colours.h"
#include "toolkit/messages.h"

namespace discorb {

// One word of a help line ("f2-search," with its comma), and what clicking it means: a key,
// a command of the screen's own. A word that means nothing keeps the meaning's default.
template <typename Meaning>
struct HelpWord {
  std::string_view text;
  Meaning meaning{};
};

// The help line the words make.
template <typename Words>
std::string HelpLineText(const Words& words) {
  std::string line;
  for (const auto& word : words) {
    if (!line.empty()) line += ' ';
    line += word.text;
  }
  return line;
}

template <typename Words>
void ShowHelpLine(Toolkit& tk, const Words& words) {
  ShowMessage(tk, HelpLineText(words));
}

// What a click in `column` of the message line means while it shows the words: the
// meaning of the word whose cells hold the column, or `none` between and beside them (and
// past the end of a line too long for the message line, which cuts it).
template <typename Words, typename Meaning>
Meaning HelpWordAt(const Words& words, int column, Meaning none) {
  if (column >= static_cast<int>(MessageWidth)) return none;
  int first = CentredColumn(HelpLineText(words).size());
  for (const auto& word : words) {
    const int last = first + static_cast<int>(word.text.size()) - 1;
    if (column >= first && column <= last) return word.meaning;
    first = last + 2;  // past the blank between two words
  }
  return none;
}

}  // namespace discorb
