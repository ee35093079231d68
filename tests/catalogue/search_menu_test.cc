// The search menu on the test terminal: each kind of search over a small catalogue, the
// length specifications accepted and refused, backing out, and cancelling the scan.
#include "catalogue/search_menu.h"
#include "tests/catalogue/catalogue_fixture.h"

namespace discorb {
namespace {

constexpr std::string_view InvalidTime = "Invalid time specification. Press any key to continue.";

// In index order (by artist): 1 GRAIN, 2 RAINBOW, 3 STONE, 4 VARIOUS ARTISTS.
const std::vector<CdBytes> SearchCds = {
    {"GRAIN", "FIELDS", "G1    ", {{0, "FOG", "", false}, {400, "LONG ONE", "", false}}, {}, 0},
    {"RAINBOW", "ARCS", "R1    ", {{153, "SUNNY", "", false}}, {}, 0},
    {"STONE",
     "RAIN DANCE",
     "S1    ",
     {{121, "RAINY DAY", "", false}},
     {"", "", "RECORDED IN THE WET", "", ""},
     0},
    {"#MIXED", "HITS", "V1    ", {{90, "HIT", "DRAINPIPE", false}, {200, "MISS", "OTHER", false}}, {}, 0},
};

class SearchTest : public CatalogueTest {
 protected:
  void SetUp() override {
    WriteCatalogue(SearchCds);
    Start();
  }
  void Search() { SearchMenu(cat()); }
  std::vector<int> Matches() {
    std::vector<int> out;
    for (int j = 1; j <= store().Matches.MatchCount; ++j) out.push_back(store().Matches.At(j));
    return out;
  }
};

// One search on a fresh program with the catalogue `cds`: the menu item (its digit) and the
// text typed; the CDs found. `none` when no CD is to match: a key ends the message. `dead`
// bytes after the records make a data file too large to be read whole.
std::vector<int> FoundBySearch(CatalogueSession& t, const std::vector<CdBytes>& cds, char item,
                               const std::string& text, bool none, size_t dead = 0) {
  t.WriteCatalogue(cds);
  if (dead > 0) t.f.fs.AddFile("orb5.dat", t.f.fs.Contents("orb5.dat") + std::string(dead, 'x'));
  t.Start();
  t.f.terminal.Type(std::string(1, item));
  t.Enter(text);
  if (none) t.Press(Key::Esc);  // the key "No matches found." waits for
  SearchMenu(t.f.program.catalogue);
  std::vector<int> found;
  for (int j = 1; j <= t.store().Matches.MatchCount; ++j) found.push_back(t.store().Matches.At(j));
  return found;
}

// Item (as its digit), text typed, the CDs found, what the search is said to have matched.
TEST_F(SearchTest, EachKindFindsItsCds) {
  struct Case {
    char item;
    std::string text;
    std::vector<int> found;
    MatchKind kind;
  };
  const Case cases[] = {
      // A contiguous run anywhere, and on a compilation also in a track's artist.
      {'2', "rain", {1, 2, 4}, MatchKind::ArtistMatch},
      {'2', "DRAIN", {4}, MatchKind::ArtistMatch},
      {'2', "VARIOUS", {4}, MatchKind::ArtistMatch},
      {'3', "RAIN", {3}, MatchKind::CdMatch},
      {'4', "RAIN", {3}, MatchKind::TrackTitleMatch},
      {'4', "ON", {1}, MatchKind::TrackTitleMatch},
      {'5', "233", {2}, MatchKind::TrackLengthMatch},
      {'5', "123-159", {4}, MatchKind::TrackLengthMatch},
      {'5', "130-130", {4}, MatchKind::TrackLengthMatch},  // the bounds count
      {'5', ">521", {1}, MatchKind::TrackLengthMatch},
      {'5', "<201", {1, 4}, MatchKind::TrackLengthMatch},  // length 0 too, not 2:01 itself
      {'5', "-5", {1}, MatchKind::TrackLengthMatch},       // 0 to 5 seconds
      {'5', "233X", {2}, MatchKind::TrackLengthMatch},
      {'5', "<", {}, MatchKind::TrackLengthMatch},         // shorter than nothing
      {'5', "159-123", {}, MatchKind::TrackLengthMatch},   // a range the wrong way round
      {'6', "IN THE", {3}, MatchKind::CdMatch},
  };
  // A small data file is read whole and its CDs visited in index order; a large one in the
  // order of their offsets.
  for (const size_t dead : {size_t{0}, size_t{5} << 20}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(1, c.item) + " " + c.text + " " + std::to_string(dead));
      CatalogueSession t;
      EXPECT_EQ(FoundBySearch(t, SearchCds, c.item, c.text, c.found.empty(), dead), c.found);
      EXPECT_EQ(t.ed().MatchKind, c.kind);
      EXPECT_EQ(t.f.terminal.BellCount(), c.found.empty() ? 1 : 0);
      EXPECT_EQ(t.f.terminal.Remaining(), 0u);
    }
  }
}

// Neither letter case nor accents count, in what is stored and in what is typed: one
// artist entered under two spellings is found by either, or by a third.
// In index order: 1 BJöRK, 2 BJORK, 3 MÜLLER, 4 STRAUSS.
const std::vector<CdBytes> AccentedCds = {
    {"BJ\x94RK", "HOMOGENIC", "B2    ", {{300, "J\xA2GA", "", false}}, {"IN M\xA0LAGA", "", "", "", ""}, 0},
    {"BJORK", "DEBUT", "B1    ", {{250, "HUMAN BEHAVIOUR", "", false}}, {}, 0},
    {"M\x9ALLER", "\x92THER", "M1    ", {{200, "CAF\x90 NOIR", "", false}}, {}, 0},
    {"STRAUSS", "WALZER", "S1    ", {{600, "AN DER SCH\x99NEN BLAUEN DONAU", "", false}},
     {"", "STRA\xE1" "E", "", "", ""}, 0},
};

TEST(FoldedSearchTest, FindsTextsWhateverTheirCaseAndAccents) {
  struct Case {
    char item;
    std::string text;  // typed: CP437, lower case turned into capitals by the field
    std::vector<int> found;
  };
  const Case cases[] = {
      {'2', "BJORK", {1, 2}},       {'2', "bjork", {1, 2}},        {'2', "Bj\x94rk", {1, 2}},
      {'2', "BJ\x99RK", {1, 2}},    {'2', "m\x81ller", {3}},       {'2', "MULLER", {3}},
      {'3', "aether", {3}},         {'3', "\x91ther", {3}},        {'4', "joga", {1}},
      {'4', "caf\x82", {3}},        {'4', "SCHONEN", {4}},         {'6', "strasse", {4}},
      {'6', "stra\xE1" "e", {4}},   {'6', "MALAGA", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.item) + " " + c.text);
    CatalogueSession t;
    EXPECT_EQ(FoundBySearch(t, AccentedCds, c.item, c.text, false), c.found);
    EXPECT_EQ(t.f.terminal.Remaining(), 0u);
  }
}

TEST_F(SearchTest, LengthSpecifications) {
  struct Case {
    std::string text;
    char op;  // 0: refused
    int low, high;
  };
  const Case cases[] = {
      {"233", '=', 153, 0},   {"123-159", '-', 83, 119}, {">521", '>', 321, 0},
      {"<201", '<', 121, 0},  {"<", '<', 0, 0},          {"-5", '-', 0, 5},
      {"233X", '=', 153, 0},  {"159-123", '-', 119, 83}, {"1234", '=', 754, 0},
      {"199", 0, 0, 0},       {"75", 0, 0, 0},           {"1-75", 0, 0, 0},
      {">60", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CatalogueSession t;
    t.Start();
    t.ed().SearchText = Text60::From(c.text);
    t.ed().TimeHigh = 0;
    if (c.op == 0) t.f.terminal.Press(Key::Esc);  // the key the message waits for
    ParseTimeSpec(t.f.program.catalogue);
    EXPECT_EQ(t.ed().TimeOperator, c.op);
    if (c.op != 0) {
      EXPECT_EQ(t.ed().TimeLow, c.low);
      EXPECT_EQ(t.ed().TimeHigh, c.high);
      EXPECT_EQ(t.f.terminal.BellCount(), 0);
    } else {
      EXPECT_EQ(t.Message(), InvalidTime);
      EXPECT_EQ(t.f.terminal.BellCount(), 1);
    }
  }
}

TEST_F(SearchTest, ARefusedLengthIsOfferedAgain) {
  f.terminal.Type("5");
  Enter("199");
  Press(Key::Esc);  // the message's key
  EXPECT_THROW(Search(), TestScriptRanDry);
  EXPECT_EQ(Message(), "Enter time/range. examples: 233, 123-159, >521, <201.");
  EXPECT_EQ(Text(20, 10, 12), "199");
  EXPECT_EQ(f.terminal.BellCount(), 1);
}

TEST_F(SearchTest, ACorrectedLengthIsSearched) {
  f.terminal.Type("5");
  Enter("75");
  Press(Key::Esc);            // the message's key
  Press(Key::Backspace, 2);   // the rejected text is there to correct
  Enter("233");
  Search();
  EXPECT_EQ(Matches(), std::vector<int>{2});
  EXPECT_EQ(f.terminal.BellCount(), 1);
}

TEST_F(SearchTest, BackingOutSearchesNothing) {
  struct Case {
    const char* what;
    std::string keys;  // the item's digit, then the text typed
    bool esc;          // Esc in the field (otherwise Enter on an empty field)
  };
  const Case cases[] = {
      {"Esc in the text", "2ab", true},
      {"empty text", "3", false},
      {"Esc in the length", "5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CatalogueSession t;
    t.WriteCatalogue(SearchCds);
    t.Start();
    t.f.terminal.Type(c.keys);
    t.f.terminal.Press(c.esc ? Key::Esc : Key::Enter, c.esc ? 0x1B : '\r');
    SearchMenu(t.f.program.catalogue);
    EXPECT_EQ(t.store().Matches.MatchCount, 0);
    EXPECT_EQ(t.f.terminal.BellCount(), 0);
  }
}

TEST_F(SearchTest, ReturnToMainMenuEndsTheSearch) {
  ed().MatchKind = MatchKind::TrackTitleMatch;
  store().Matches.Add(1);
  store().Matches.Add(2);
  Press(Key::Esc);  // Esc in the menu chooses item 1
  Search();
  EXPECT_EQ(ed().MatchKind, MatchKind::AllCds);
  EXPECT_EQ(store().Matches.MatchCount, 0);
}

TEST_F(SearchTest, NoMatchesAreReported) {
  f.terminal.Type("4");
  Enter("NOTHING LIKE IT");
  Press(Key::Esc);  // the message's key
  Search();
  EXPECT_EQ(Message(), "No matches found. Press any key to continue.");
  EXPECT_EQ(f.terminal.BellCount(), 1);
  EXPECT_EQ(store().Matches.MatchCount, 0);
}

TEST_F(SearchTest, TheMenuKeepsItsSelectionAndTheTextIsTypedOnRow20) {
  f.terminal.Type("4");
  Enter("rain");
  Search();
  EXPECT_EQ(cat().search_selection, 4);
  EXPECT_EQ(Text(20, 10, 13), "RAIN");
  EXPECT_EQ(ed().SearchText.Text(), "RAIN");
  EXPECT_EQ(Message(), "Searching cds ... Press Esc to cancel.");
}

// A key that waits while the scan runs is taken before the first CD and then every 64 CDs;
// any key but Esc is lost.
TEST(SearchScanTest, EscDuringTheScanCancelsIt) {
  for (const int cds : {64, 65, 129}) {
    SCOPED_TRACE(cds);
    CatalogueSession t;
    t.WriteCatalogue(NumberedCds(cds));
    t.Start();
    t.f.terminal.Type("4");
    t.Enter("SONG");  // every CD matches
    t.f.terminal.SetTypeAhead(true);
    t.f.terminal.Type("x");  // taken before CD 1
    t.Press(Key::Esc);       // taken before CD 65, when there is one
    SearchMenu(t.f.program.catalogue);
    const bool cancelled = cds > 64;
    EXPECT_EQ(t.store().Matches.MatchCount, cancelled ? 0 : 64);
    EXPECT_EQ(t.ed().MatchKind, cancelled ? MatchKind::AllCds : MatchKind::TrackTitleMatch);
    EXPECT_EQ(t.f.terminal.BellCount(), 0);
    EXPECT_EQ(t.Message(), "Searching cds ... Press Esc to cancel.");
  }
}

TEST_F(SearchTest, AnEmptyCatalogueIsReported) {
  CatalogueSession t;
  t.Start();
  t.Press(Key::Esc);
  SearchMenu(t.f.program.catalogue);
  EXPECT_EQ(t.Message(), "Index is empty, press any key to continue.");
}

}  // namespace
}  // namespace discorb
