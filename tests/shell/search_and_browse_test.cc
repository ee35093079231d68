// The main menu's search item: the matches are browsed only when the search found some and
// was not cancelled, and afterwards the browser shows the whole index again.
#include "tests/catalogue/catalogue_fixture.h"
#include "tests/shell/program_fixture.h"

namespace discorb {
namespace {

using ProgramSession = BasicCatalogueSession<ProgramFixture>;

class SearchAndBrowseTest : public ::testing::Test, public ProgramSession {
 protected:
  void SetUp() override { WriteCatalogue(NumberedCds(4)); }
  void Run() { EXPECT_THROW(RunDiscorb(f.program, {}), TestScriptRanDry); }
  bool OnMainMenu() { return f.Row(7).find(" Main Menu") != std::string::npos; }
};

TEST_F(SearchAndBrowseTest, MatchesAreBrowsedThenTheWholeIndex) {
  f.terminal.Type("24");  // Search Menu, Track Title
  Enter("song 03");
  Run();
  EXPECT_EQ(Text(1, 28, 51), " 1 cd contains a match. ");
  EXPECT_EQ(Left(3), "ARTIST 03");
  EXPECT_EQ(Left(4), "");

  ProgramSession t;
  t.WriteCatalogue(NumberedCds(4));
  t.f.terminal.Type("24");
  t.Enter("song 03");
  t.Press(Key::Esc);   // leaves the browser
  t.f.terminal.Type("3");
  EXPECT_THROW(RunDiscorb(t.f.program, {}), TestScriptRanDry);
  EXPECT_EQ(t.ed().MatchKind, MatchKind::AllCds);
  EXPECT_EQ(t.Text(1, 28, 50), " Index contains 4 cds. ");
}

TEST_F(SearchAndBrowseTest, NoMatchOrACancelledScanGoesBackToTheMenu) {
  f.terminal.Type("24");
  Enter("nothing");
  Press(Key::Esc);  // the "No matches" key, which must not leave the menu
  Run();
  EXPECT_TRUE(OnMainMenu());

  ProgramSession t;
  t.WriteCatalogue(NumberedCds(70));
  t.f.terminal.Type("24");
  t.Enter("song");
  t.f.terminal.SetTypeAhead(true);
  t.f.terminal.Type("x");  // CDs 1 to 64 are searched and match ...
  t.Press(Key::Esc);       // ... then the scan is cancelled
  t.f.terminal.SetTypeAhead(false);
  EXPECT_THROW(RunDiscorb(t.f.program, {}), TestScriptRanDry);
  EXPECT_TRUE(t.f.Row(7).find(" Main Menu") != std::string::npos);
  EXPECT_EQ(t.store().Matches.MatchCount, 0);
}

}  // namespace
}  // namespace discorb
