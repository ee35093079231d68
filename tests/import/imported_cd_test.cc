// Making the record from a source's CD: the character set, cutting and capitals of every
// text, what marks a compilation, and the codes.
#include <gtest/gtest.h>

#include "import/imported_cd.h"
#include "tests/store/store_fixture.h"

namespace discorb {
namespace {

TEST(CatalogueText, ConvertsToCp437CutsAndRaisesAsciiLetters) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Caf\xC3\xA9 del Mar", "CAF\x82 DEL MAR"},          // é: 82h, kept small as typed
      {"\xC3\x84rger", "\x8ERGER"},                        // Ä: 8Eh
      {"Caf\xE9", "CAF\x82"},                              // ISO 8859-1 is read as such
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},                  // CP437 has no CJK characters
      {"Euro \xE2\x82\xAC 5", "EURO ? 5"},                 // nor the euro sign
      {"smile \xE2\x98\xBA", "SMILE ?"},                   // glyphs of control bytes: not stored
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
  for (const std::string& p : track_performers) cd.tracks.push_back({"Song", p, 75 * 100});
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

}  // namespace
}  // namespace discorb
