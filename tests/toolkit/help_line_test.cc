// Help lines and their clicks: whatever the wording, a click lands on the word that the
// message line shows under it. The expected word of each cell is read off the screen, not
// worked out as the helper works it out.
#include "toolkit/help_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/toolkit_fixture.h"

namespace discorb {
namespace {

using Words = std::vector<HelpWord<int>>;

// What each of the 80 cells of row 24 means, found by looking for the words in the row as
// the screen shows it; 0 where no word stands.
std::vector<int> MeaningsOnScreen(const std::string& row, const Words& words) {
  std::vector<int> meanings(ScreenColumns, 0);
  size_t from = 0;
  for (const HelpWord<int>& word : words) {
    const size_t at = row.find(word.text, from);
    EXPECT_NE(at, std::string::npos) << word.text;
    if (at == std::string::npos) break;
    for (size_t i = at; i < at + word.text.size(); ++i) meanings[i] = word.meaning;
    from = at + word.text.size();
  }
  return meanings;
}

TEST(HelpLineTest, ClicksLandOnTheWordsShownWhateverTheWording) {
  const std::string wide(37, 'w');
  const struct Case {
    const char* what;
    Words words;
  } cases[] = {
      {"the viewer's line",
       {{"Use:"}, {"pgup,", 1}, {"pgdn,", 2}, {"home,", 3}, {"end,", 4}, {"f2-search,", 5},
        {"esc-exit.", 6}}},
      {"the viewer's line reworded",
       {{"Keys:"}, {"page-up,", 1}, {"page-down,", 2}, {"first,", 3}, {"last,", 4},
        {"F2-find-text,", 5}, {"Esc-leave.", 6}}},
      {"words of two parts", {{"Ctrl+d-delete,", 1}, {"Tab-swap windows,", 2}, {"f2-go to.", 3}}},
      {"the editor's line, as wide as the message line",
       {{"F2-next", 1}, {"F3-previous", 2}, {"Space-tag", 3}, {"Alt+Space-invert", 4},
        {"Del-clear", 5}, {"Alt+e-edit", 6}, {"Enter-lyric", 7}}},
      {"one word of odd length", {{"x", 9}}},
      {"a line of 79 characters", {{wide, 1}, {"and", 0}, {wide, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolkitFixture p;
    ShowHelpLine(p.program.tk, c.words);
    const std::vector<int> expected = MeaningsOnScreen(p.Row(MessageRow), c.words);
    for (int column = 0; column < ScreenColumns; ++column) {
      EXPECT_EQ(HelpWordAt(c.words, column, 0), expected[static_cast<size_t>(column)])
          << "column " << column;
    }
  }
}

TEST(HelpLineTest, TheLineIsTheWordsJoinedByBlanks) {
  const HelpWord<int> words[] = {{"a-artist,", 1}, {"Enter-add.", 2}};
  EXPECT_EQ(HelpLineText(words), "a-artist, Enter-add.");
}

}  // namespace
}  // namespace discorb
