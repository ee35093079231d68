// The searches' folding: the table checked letter by letter against the chart of the PC
// character set, and the comparison of folded texts.
#include "toolkit/text_folding.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dosfiles/cp437.h"

namespace discorb {
namespace {

// A UTF-8 text as CP437 bytes, every character of which the set has.
std::string Cp437(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string one(utf8.substr(i, length));
    const std::string cp437 = Cp437FromOutsideText(one);
    EXPECT_NE(cp437, "?") << one;
    out += cp437;
    i += length;
  }
  return out;
}

// Every letter of the chart and what it stands for in a search; all other bytes, apart from
// a..z, stand for themselves.
TEST(TextFoldingTest, EveryLetterOfTheCharacterSetFoldsToItsPlainCapital) {
  const std::map<std::string, std::string> letters = {
      // 80h..9Fh
      {"Ç", "C"}, {"ü", "U"}, {"é", "E"}, {"â", "A"}, {"ä", "A"}, {"à", "A"}, {"å", "A"},
      {"ç", "C"}, {"ê", "E"}, {"ë", "E"}, {"è", "E"}, {"ï", "I"}, {"î", "I"}, {"ì", "I"},
      {"Ä", "A"}, {"Å", "A"}, {"É", "E"}, {"æ", "AE"}, {"Æ", "AE"}, {"ô", "O"}, {"ö", "O"},
      {"ò", "O"}, {"û", "U"}, {"ù", "U"}, {"ÿ", "Y"}, {"Ö", "O"}, {"Ü", "U"}, {"ƒ", "F"},
      // A0h..A7h
      {"á", "A"}, {"í", "I"}, {"ó", "O"}, {"ú", "U"}, {"ñ", "N"}, {"Ñ", "N"}, {"ª", "A"},
      {"º", "O"},
      // E0h..EEh: the Greek letters; only sigma and phi have both cases in the set.
      {"α", "α"}, {"ß", "SS"}, {"Γ", "Γ"}, {"π", "π"}, {"Σ", "Σ"}, {"σ", "Σ"}, {"µ", "µ"},
      {"τ", "τ"}, {"Φ", "Φ"}, {"Θ", "Θ"}, {"Ω", "Ω"}, {"δ", "δ"}, {"φ", "Φ"}, {"ε", "ε"},
      // FCh
      {"ⁿ", "N"},
  };
  std::map<uint8_t, std::string> expected;
  for (int c = 0; c < 256; ++c) expected[static_cast<uint8_t>(c)] = std::string(1, static_cast<char>(c));
  for (char c = 'a'; c <= 'z'; ++c) expected[static_cast<uint8_t>(c)] = std::string(1, static_cast<char>(c - 'a' + 'A'));
  for (const auto& [letter, folding] : letters) {
    const std::string byte = Cp437(letter);
    ASSERT_EQ(byte.size(), 1u) << letter;
    expected[static_cast<uint8_t>(byte[0])] = Cp437(folding);
  }
  for (int c = 0; c < 256; ++c) {
    const std::string one(1, static_cast<char>(c));
    EXPECT_EQ(FoldText(one), expected[static_cast<uint8_t>(c)])
        << std::hex << c << " " << Utf8FromCp437(one) << " folds to "
        << Utf8FromCp437(FoldText(one));
  }
}

TEST(TextFoldingTest, ContainsTextIgnoresCaseAndAccents) {
  struct Case {
    const char* pattern;  // UTF-8, as typed
    const char* text;     // UTF-8, as stored
    bool found;
  };
  const Case cases[] = {
      {"BJORK", "BJöRK", true},       {"bjork", "BJöRK", true},    {"Björk", "BJöRK", true},
      {"BJÖRK", "BJORK", true},       {"jör", "BJöRK", true},      {"BJORN", "BJöRK", false},
      {"muller", "MÜLLER", true},     {"cafe", "CAFÉ NOIR", true}, {"èé", "EE", true},
      {"ñ", "ESPAÑA", true},          {"aether", "ÆTHER", true},   {"æ", "AE", true},
      {"E", "ÆTHER", true},           {"strasse", "STRAßE", true}, {"ß", "MASS", true},
      {"Σ", "σ", true},               {"α", "A", false},           {"½", "1/2", false},
      {"RAIN", "GRAIN", true},        {"RAIN", "RAINBOW", true},   {"", "", true},
      {"", "ANYTHING", true},         {"A", "", false},            {"ABC", "AB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
    const SearchPattern pattern(Cp437(c.pattern));
    EXPECT_EQ(ContainsText(pattern, Cp437(c.text)), c.found);
    EXPECT_EQ(ContainsText(pattern, Text60::From(Cp437(c.text))), c.found);
  }
}

TEST(TextFoldingTest, OnlyTheTextsLengthCountsAndLongTextsAreSearchedWhole) {
  Text60 text = Text60::From("AB");  // filler: blanks
  EXPECT_FALSE(ContainsText(SearchPattern("AB  "), text));
  Text60 pattern = Text60::From("XAB");
  pattern.Length = 2;  // only "XA" counts
  EXPECT_FALSE(ContainsText(SearchPattern(pattern), text));
  EXPECT_TRUE(ContainsText(SearchPattern(pattern), std::string_view("AXA")));
  const std::string long_text = std::string(200, '\x91') + "END";  // æ x 200: 400 folded
  EXPECT_TRUE(ContainsText(SearchPattern("AEAEEND"), long_text));
}

}  // namespace
}  // namespace discorb
