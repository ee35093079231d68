// Telling a UTF-8 file by its bytes: the table of files that are and are not shown decoded,
// fed whole and in pieces split anywhere, by every kernel this processor can run; the kernels
// against an independent validator on random text; and what a decoded character shows in a
// cell.
#include "toolkit/utf8_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dosfiles/cp437.h"

namespace discorb {
namespace {

struct Fed {
  bool decoded;
  size_t line_feeds;
  bool form_feed;
};

// Feeds `text` in pieces that end at `splits` (ascending positions), then ends the file.
Fed FeedInPieces(Utf8Kernel kernel, const std::string& text, const std::vector<size_t>& splits) {
  Utf8Check check(kernel);
  ByteCounts counts;
  size_t from = 0;
  std::vector<size_t> ends = splits;
  ends.push_back(text.size());
  for (const size_t end : ends) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data()) + from;
    ByteCounts piece;
    if (check.Feed(bytes, end - from, &piece)) {
      counts.line_feeds += piece.line_feeds;
      counts.form_feed = counts.form_feed || piece.form_feed;
    } else {
      const std::string rest = text.substr(from, end - from);
      counts.line_feeds += static_cast<size_t>(std::count(rest.begin(), rest.end(), '\n'));
      counts.form_feed = counts.form_feed || rest.find('\f') != std::string::npos;
    }
    from = end;
  }
  return Fed{check.DecodedAtEnd(), counts.line_feeds, counts.form_feed};
}

bool HasHighByte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
}

std::vector<Utf8Kernel> Kernels() {
  std::vector<Utf8Kernel> kernels;
  for (Utf8Kernel k : {Utf8Kernel::Bytewise, Utf8Kernel::Avx2, Utf8Kernel::Avx512}) {
    if (CanRunUtf8Kernel(k)) kernels.push_back(k);
  }
  return kernels;
}

const char* Name(Utf8Kernel kernel) {
  switch (kernel) {
    case Utf8Kernel::Bytewise: return "bytewise";
    case Utf8Kernel::Avx2: return "avx2";
    case Utf8Kernel::Avx512: return "avx512";
  }
  return "?";
}

TEST(Utf8CheckTest, TellsWhichFilesAreShownDecoded) {
  struct Case {
    const char* what;
    std::string bytes;
    bool decoded;
  };
  const Case cases[] = {
      {"valid, with multi-byte letters", "J\xC3\xB3ga M\xC3\xBCller\n", true},
      {"three- and four-byte sequences", "\xE2\x80\x9Cquoted\xE2\x80\x9D \xF0\x9F\x98\x80\n", true},
      {"plain ASCII", "only ascii here\n", false},
      {"empty", "", false},
      {"PC character set", "Caf\x82 M\x81ller\n", false},
      {"PC bytes valid UTF-8 only in part", "\xC3\xA9 is fine, \x82 is not\n", false},
      {"a byte order mark", "\xEF\xBB\xBFhello\n", true},
      {"cut at the end of the file", "abc\xC3", false},
      {"a three-byte sequence cut at the end", "abc\xE2\x82", false},
      {"a lone continuation", "a\x80z", false},
      {"a lead without continuation", "\xC3z", false},
      {"two leads", "\xC3\xC3\xA9", false},
      {"overlong two bytes", "\xC0\x80", false},
      {"overlong C1", "\xC1\xBF", false},
      {"overlong three bytes", "\xE0\x9F\xBF", false},
      {"smallest three bytes", "\xE0\xA0\x80", true},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"below the surrogates", "\xED\x9F\xBF", true},
      {"largest code point", "\xF4\x8F\xBF\xBF", true},
      {"past the largest", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"byte FF", "ok \xFF", false},
  };
  // Each case alone, after ASCII that fills vector groups, and inside UTF-8 text, so that
  // the kernels meet it at every kind of place.
  const std::string ascii(300, 'a');
  std::string accented;
  while (accented.size() < 300) accented += "w\xC3\xA9 ";
  for (const Utf8Kernel kernel : Kernels()) {
    for (const Case& c : cases) {
      for (const std::string& before : {std::string(), ascii, accented}) {
        for (size_t shift = 0; shift < (before.empty() ? 1u : 70u); shift += 7) {
          const std::string text = std::string(shift, 'b') + before + c.bytes + (c.decoded ? "\n" : "");
          // Plain text inside UTF-8 text is shown decoded with it.
          const bool decoded = c.decoded || (before == accented && !HasHighByte(c.bytes));
          SCOPED_TRACE(std::string(Name(kernel)) + ": " + c.what + ", after " +
                       std::to_string(shift + before.size()) + " bytes");
          EXPECT_EQ(FeedInPieces(kernel, text, {}).decoded, decoded);
          // A sequence cut between two blocks is judged as if it came in one.
          for (size_t split = 1; split < text.size(); split += text.size() > 64 ? 13 : 1) {
            EXPECT_EQ(FeedInPieces(kernel, text, {split}).decoded, decoded) << "split at " << split;
          }
        }
      }
    }
  }
}

// Random text of ASCII, line and form feeds, valid sequences of every length and now and
// then a stray byte, in random pieces: every kernel agrees with the decoder of the import
// programs (dosfiles/cp437.h) and counts the line and form feeds as they stand.
TEST(Utf8CheckTest, KernelsAgreeWithAnIndependentValidator) {
  std::mt19937 random(20);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  const std::vector<std::string> pieces = {
      "a", "word ", "\n", "\f", "\r\n", "\xC3\xA9", "\xD0\x96", "\xE2\x80\x99", "\xE4\xB8\xAD",
      "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", std::string(64, 'x'), std::string(300, 'y')};
  const std::vector<std::string> strays = {"\x80", "\xC3", "\xE2\x80", "\xED\xA0\x80", "\xFF",
                                           "\xF4\x90\x80\x80", "\xC0\xAF"};
  for (int round = 0; round < 600; ++round) {
    std::string text;
    const size_t size = pick(round % 3 == 0 ? 3000 : 400);
    const bool stray = round % 2 == 1;
    while (text.size() < size) {
      if (stray && pick(200) == 0) {
        text += strays[pick(strays.size())];
      } else {
        text += pieces[pick(pieces.size())];
      }
    }
    std::vector<size_t> splits;
    for (size_t k = pick(4); k > 0 && !text.empty(); --k) splits.push_back(pick(text.size()));
    std::sort(splits.begin(), splits.end());
    const bool expected = IsUtf8(text) && HasHighByte(text);
    for (const Utf8Kernel kernel : Kernels()) {
      const Fed fed = FeedInPieces(kernel, text, splits);
      ASSERT_EQ(fed.decoded, expected) << Name(kernel) << ", round " << round;
      if (expected) {
        EXPECT_EQ(fed.line_feeds, static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
        EXPECT_EQ(fed.form_feed, text.find('\f') != std::string::npos);
      }
    }
  }
}

TEST(Utf8TextTest, AnUnfinishedTailIsTheSequenceTheEndCuts) {
  const struct {
    std::string bytes;
    size_t tail;
  } cases[] = {
      {"abc", 0},         {"ab\xC3", 1},         {"a\xE2\x80", 2},  {"\xF0\x9F\x98", 3},
      {"a\xC3\xA9", 0},   {"\xE2\x80\x99", 0},   {"\x80\x80", 0},   {"", 0},
      {"\xF0\x9F\x98\x80", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnfinishedTail(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
              c.tail)
        << Utf8FromCp437(c.bytes);
  }
}

TEST(Utf8TextTest, DecodesEachSequence) {
  const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const struct {
    size_t at;
    char32_t character;
    int length;
  } cases[] = {{0, U'A', 1}, {1, U'é', 2}, {3, U'€', 3}, {6, U'\U0001F600', 4}};
  for (const auto& c : cases) {
    int length = 0;
    EXPECT_EQ(DecodeAt(bytes, c.at, text.size(), &length), c.character) << c.at;
    EXPECT_EQ(length, c.length) << c.at;
  }
  int length = 0;
  EXPECT_EQ(DecodeAt(bytes, 3, 5, &length), 0xE2u);  // cut short: the byte alone
  EXPECT_EQ(length, 1);
}

// One cell each: control characters as blanks, what a terminal shows wider or narrower than
// one cell as "?", the byte order mark not at all.
TEST(Utf8TextTest, WhatACellShows) {
  const struct {
    char32_t character;
    char32_t shown;
  } cases[] = {
      {U'A', U'A'},         {U'é', U'é'},          {U'ß', U'ß'},        {U'♪', U'♪'},
      {U'Ж', U'Ж'},         {U'€', U'€'},          {U'\t', U' '},       {U'\x07', U' '},
      {U'\x7F', U' '},      {U'\x85', U' '},       {U'中', U'?'},       {U'\u0301', U'?'},
      {U'\U0001F600', U'?'}, {U'\uFEFF', 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CellCharacter(c.character), c.shown) << static_cast<uint32_t>(c.character);
  }
}

}  // namespace
}  // namespace discorb
