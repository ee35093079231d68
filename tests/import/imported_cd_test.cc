// Making the record from a source's CD: the character set (with its transliteration),
// cutting and capitals of every text, what marks a compilation, the comment lines, and the
// codes.
#include <gtest/gtest.h>

#include "import/imported_cd.h"
#include "tests/store/store_fixture.h"

namespace discorb {
namespace {

TEST(CatalogueText, ConvertsToCp437TransliteratesCutsAndRaisesAsciiLetters) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Caf\xC3\xA9 del Mar", "CAF\x82 DEL MAR"},          // é: 82h, kept small as typed
      {"\xC3\x84rger", "\x8ERGER"},                        // Ä: 8Eh
      {"Caf\xE9", "CAF\x82"},                              // ISO 8859-1 is read as such
      {"\xC3\x81lvaro", "ALVARO"},                          // Á: not in CP437, so A
      {"\xC3\x98resund", "ORESUND"},                        // Ø
      {"C\xC5\x93ur", "COEUR"},                             // œ becomes two letters
      {"Stra\xC3\x9F" "e", "STRA\xE1" "E"},                  // ß is E1h in CP437
      {"Pet\xC5\x91" "fi", "PETOFI"},                        // ő (Hungarian)
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},                  // a CJK name has no letters
      {"Euro \xE2\x82\xAC 5", "EURO EUR 5"},
      {"\xE2\x80\x9CQuoted\xE2\x80\x9D", "\"QUOTED\""},
      {"smile \xE2\x98\xBA", "SMILE :)"},                  // not the glyph of control byte 01h
      {"  padded\t ", "PADDED"},                           // blanks and tabs around go
      {"a\tb", "A B"},
      {"\x01" "x", "?X"},
      {std::string(70, 'x'), std::string(60, 'X')},
      {std::string(59, 'x') + "\xC3\xA9\xC3\xA9", std::string(59, 'X') + "\x82"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CatalogueText(c.in).Text(), c.out) << c.in;
}

SourceCd Cd(std::string performer, std::vector<std::string> track_performers) {
  SourceCd cd;
  cd.performer = std::move(performer);
  cd.title = "Title";
  for (const std::string& p : track_performers) cd.tracks.push_back({"Song", p, 75 * 100, {}});
  return cd;
}

TEST(MakeImportedCd, MarksACompilationWhenTrackPerformersDiffer) {
  const struct {
    SourceCd source;
    std::string artist;
    bool various;
  } cases[] = {
      {Cd("Anna", {"", "anna", ""}), "ANNA", false},           // same name, other case
      {Cd("Anna", {"", "Bruno"}), "#ANNA", true},
      {Cd("", {"Vera", "Vera"}), "VERA", false},              // the tracks name the artist
      {Cd("", {"", "Vera", ""}), "VERA", false},              // those that name one
      {Cd("", {"Vera", "Zoe"}), "#VARIOUS ARTISTS", true},
      {Cd("#Mix", {"A", "B"}), "#MIX", true},                 // already marked
      {Cd("", {"", ""}), "UNKNOWN ARTIST", false},
  };
  for (const auto& c : cases) {
    CdRecord cd;
    std::vector<std::string> warnings;
    std::string problem;
    ASSERT_TRUE(MakeImportedCd(c.source, &cd, &warnings, &problem));
    EXPECT_EQ(cd.Artist.Text(), c.artist);
    EXPECT_EQ(cd.VariousArtists, c.various) << c.artist;
  }
}

// One order of the comment lines for every source: year and genre, label and catalogue
// number, then the free comment over the lines left; lines with nothing move up.
TEST(MakeImportedCd, FillsTheCommentLinesInOneOrder) {
  const std::string long_comment =
      "Recorded live at the harbour hall on a very windy night in March, mixed by "
      "Ola Berg and Tove Lind, mastered twice because the first pressing sounded "
      "thin, released on the label's silver anniversary with liner notes by the "
      "band itself and a poster that nobody ever found inside any of the sleeves";
  const struct {
    const char* name;
    SourceRelease release;
    std::vector<std::string> lines;
  } cases[] = {
      {"everything", {"1994", "Jazz", "Blue Note", "BST-84001", "Ripped by hand"},
       {"1994 JAZZ", "BLUE NOTE BST-84001", "RIPPED BY HAND"}},
      {"no year", {"", "Jazz", "", "CAT 7", ""}, {"JAZZ", "CAT 7"}},
      {"comment only", {"", "", "", "", "  a\nb  "}, {"A B"}},
      {"nothing", {}, {}},
      {"long comment", {"2001", "", "", "", long_comment},
       {"2001", "RECORDED LIVE AT THE HARBOUR HALL ON A VERY WINDY NIGHT IN",
        "MARCH, MIXED BY OLA BERG AND TOVE LIND, MASTERED TWICE",
        "BECAUSE THE FIRST PRESSING SOUNDED THIN, RELEASED ON THE",
        "LABEL'S SILVER ANNIVERSARY WITH LINER NOTES BY THE BAND"}},
  };
  for (const auto& c : cases) {
    SourceCd source = Cd("A", {""});
    source.release = c.release;
    CdRecord cd;
    std::vector<std::string> warnings;
    std::string problem;
    ASSERT_TRUE(MakeImportedCd(source, &cd, &warnings, &problem));
    std::vector<std::string> lines;
    for (const Text60& line : cd.Comment) {
      if (line.Length > 0) lines.push_back(line.Text());
    }
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(warnings.size(), std::string(c.name) == "long comment" ? 1u : 0u) << c.name;
  }
}

TEST(MakeImportedCd, RoundsLengthsAndCutsThemAt9959) {
  const struct {
    int64_t frames;
    int16_t seconds;
  } cases[] = {{UnknownLength, 0}, {0, 0}, {37, 0}, {38, 1}, {75 * 83, 83},
               {75 * 5999 + 37, 5999}, {75 * 7000, 5999}};
  for (const auto& c : cases) EXPECT_EQ(SecondsFromFrames(c.frames), c.seconds) << c.frames;
}

TEST(MakeImportedCd, RefusesACdWithoutTracks) {
  CdRecord cd;
  std::vector<std::string> warnings;
  std::string problem;
  EXPECT_FALSE(MakeImportedCd(Cd("A", {}), &cd, &warnings, &problem));
  EXPECT_NE(problem.find("no tracks"), std::string::npos);
}

TEST(Codes, ArgumentIsFormedAsTheCodeFieldFormsATypedOne) {
  CdCode code;
  ASSERT_TRUE(CodeFromArgument("ab-12", &code));
  EXPECT_EQ(std::string(code.data(), 6), "AB-12 ");
  ASSERT_TRUE(CodeFromArgument("a.b", &code));
  EXPECT_EQ(std::string(code.data(), 6), "A-B   ");
  ASSERT_TRUE(CodeFromArgument("", &code));
  EXPECT_EQ(code, BlankCode);
  EXPECT_FALSE(CodeFromArgument("TOOLONG", &code));
}

TEST(Codes, MadeCodeIsFreeInTheCatalogueAndInTheRun) {
  Catalogue c;
  c.AddDataFile({MakeCd("X", "Y", "NHPT01"), MakeCd("X", "Z", "NHPT02")});
  c.store.Index.Resize(2);
  c.store.Index.Code(1) = {'N', 'H', 'P', 'T', '0', '1'};
  c.store.Index.Code(2) = {'N', 'H', 'P', 'T', '0', '2'};
  CdRecord cd = MakeCd("NINA HOLM", "PAPER TIDES");
  const CdCode also = {'N', 'H', 'P', 'T', '0', '3'};
  EXPECT_EQ(CodeText(MakeCode(c.store, cd, {also})), "NHPT04");
  cd = MakeCd("#VARIOUS ARTISTS", "THE HITS");
  EXPECT_EQ(CodeText(MakeCode(c.store, cd, {})), "VATH01");
  cd = MakeCd("?", "!");
  EXPECT_EQ(CodeText(MakeCode(c.store, cd, {})), "01");
}

// An accented letter is a letter of its word, and gives its own letter to the code.
TEST(Codes, InitialsCountAccentedLettersAsLetters) {
  Catalogue c;
  const struct {
    std::string artist, title, code;
  } cases[] = {
      {"C\x82LINE DION", "D\x8AUX MONDES ICI", "CDDM01"},  // CéLINE DION / DèUX MONDES ICI
      {"\x90LODIE", "\x8E" "RGER", "ELAR01"},             // ÉLODIE / ÄRGER: first letters
      {"\xE1" "ERGIO", "\x9A" "BER ALLES", "SEUA01"},     // ßERGIO / ÜBER ALLES
      {"\xE0\xE3", "A B", "AB01"},                       // Greek letters give none
  };
  for (const auto& t : cases) {
    EXPECT_EQ(CodeText(MakeCode(c.store, MakeCd(t.artist, t.title), {})), t.code) << t.code;
  }
}

}  // namespace
}  // namespace discorb
