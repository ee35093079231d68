// The quick look that passes over texts a search text cannot occur in: it never passes over
// one that holds it (folded or not), whatever bytes follow the text, and it does pass over
// plain texts that lack it.
#include "toolkit/text_prefilter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace discorb {
namespace {

// `text` at the start of a buffer the look may read on in, the bytes after it `filler`.
struct Placed {
  Placed(std::string_view text, const TextPrefilter& prefilter, char filler) {
    bytes.assign(text.size() + std::max<size_t>(prefilter.Reach(), 200), filler);
    bytes.replace(0, text.size(), text);
    view = std::string_view(bytes.data(), text.size());
  }
  std::string bytes;
  std::string_view view;
};

struct Case {
  const char* pattern;
  const char* text;
  bool may_hold;
};

TEST(TextPrefilterTest, PassesOverOnlyPlainTextsThatLackThePattern) {
  const Case cases[] = {
      {"LOVE", "LOVE", true},
      {"LOVE", "SUMMER LOVE", true},
      {"LOVE", "LOVE SONG", true},
      {"LOVE", "SUMMER NIGHT", false},
      {"LOVE", "LOV", false},                      // shorter than the pattern
      {"ENDL", "THE END", false},                  // it would run on past the text's end
      {"LOVE", "summer", true},                    // small letters fold
      {"SS", "STRA\xE1" "E", true},                // a byte from 80h up folds
      {"LOVE", "LATE", true},                      // first and last apart: looked at closer
      {"NO TRACK HAS THIS TITLE", "BLUE MOON SONG", false},
      {"NO TRACK HAS THIS TITLE", "NIGHT TRAIN OF THE LONG SUMMER WINTER", false},
      {"E", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", true},
      {"Z", "ABCDEFGHIJKLMNOPQRSTUVWXYABCDEFGHIJKLMNOPQRSTUVWXYABCDEFGHIJ", false},
      {"J", "ABCDEFGHIABCDEFGHIABCDEFGHIABCDEFGHIABCDEFGHIABCDEFGHIABCDEFGHIJ", true},
  };
  for (const Case& c : cases) {
    const SearchPattern pattern{std::string_view(c.pattern)};
    const TextPrefilter prefilter(pattern);
    // Bytes after the text that would complete the pattern, or fold, if the look took
    // them for the text's.
    for (const char filler : {'L', 'a'}) {
      const Placed placed(c.text, prefilter, filler);
      EXPECT_EQ(prefilter.MayHold(placed.view), c.may_hold) << c.pattern << " in " << c.text;
    }
  }
}

// Random texts and patterns over letters that fold and letters that do not, followed by
// random bytes: the look and the compare always agree on the answer.
TEST(TextPrefilterTest, AgreesWithTheCompareOnRandomTexts) {
  std::mt19937 random(7);
  const std::string alphabet = "ABSab\xE1\x91 ";
  auto text_of = [&](size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += alphabet[random() % alphabet.size()];
    return text;
  };
  for (int round = 0; round < 5000; ++round) {
    const SearchPattern pattern(FoldText(text_of(1 + random() % 6)));
    const TextPrefilter prefilter(pattern);
    const std::string text = text_of(random() % (TextPrefilter::LongestText + 1));
    const Placed placed(text, prefilter, static_cast<char>(random()));
    const size_t readable = placed.bytes.size();
    ASSERT_EQ(ContainsTextIn(pattern, prefilter, placed.view, readable),
              ContainsText(pattern, text))
        << pattern.Folded() << " in " << text;
  }
}

TEST(TextPrefilterTest, LeavesWhatItCannotLookAtToTheCompare) {
  const SearchPattern empty{std::string_view()};
  EXPECT_EQ(TextPrefilter(empty).Reach(), SIZE_MAX);
  const SearchPattern longer{std::string(TextPrefilter::LongestText + 1, 'A')};
  EXPECT_EQ(TextPrefilter(longer).Reach(), SIZE_MAX);
  // Too few bytes readable after the text: the compare answers.
  const SearchPattern love{std::string_view("LOVE")};
  const TextPrefilter prefilter(love);
  EXPECT_TRUE(ContainsTextIn(love, prefilter, "LOVE", 4));
  EXPECT_TRUE(ContainsTextIn(empty, TextPrefilter(empty), "ANY", 3));
}

}  // namespace
}  // namespace discorb
