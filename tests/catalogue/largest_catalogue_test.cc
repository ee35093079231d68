// The largest catalogue an index file can count, 32767 CDs: the browser's count title and
// page indicator at five and four digits, and the statistics' sums and widened box.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/catalogue/maint_fixture.h"

namespace discorb {
namespace {

constexpr int Largest = 32767;

// CD i (1..32767): "ARTIST iiiii", code "Ciiiii", 12 tracks of 5:00, lyrics on the first track
// of every even CD; CD 1 instead has 99 tracks of 32767 seconds (9:06:07), the longest a
// track time holds.
const DataFileBytes& LargestCatalogue() {
  static const DataFileBytes bytes = [] {
    std::vector<CdBytes> cds;
    cds.reserve(Largest);
    char number[8];
    for (int i = 1; i <= Largest; ++i) {
      std::snprintf(number, sizeof number, "%05d", i);
      CdBytes cd;
      cd.artist = std::string("ARTIST ") + number;
      cd.title = "TITLE";
      cd.code = std::string("C") + number;
      const int tracks = i == 1 ? 99 : 12;
      for (int t = 1; t <= tracks; ++t) cd.tracks.push_back({i == 1 ? 32767 : 300, "SONG", "", t == 1 && i % 2 == 0});
      cds.push_back(std::move(cd));
    }
    return DataFile(cds);
  }();
  return bytes;
}

class LargestCatalogueTest : public MaintTest {
 protected:
  void SetUp() override {
    f.fs.AddFile("orb5.dat", LargestCatalogue().bytes);
    f.fs.AddFile("orb5ndx.dat", IndexBytes(2, LargestCatalogue().offsets));
    Start();
    ASSERT_EQ(store().Index.IndexCount, Largest);
  }
};

TEST_F(LargestCatalogueTest, TheBrowserCountsEveryCd) {
  BrowseUntilWaiting();
  EXPECT_EQ(Text(1, 25, 53), "  Index contains 32767 cds.  ");
  EXPECT_EQ(Text(24, 70, 79), "1/1639    ");
}

TEST_F(LargestCatalogueTest, TheLastPageHoldsTheLastSevenCds) {
  Press(Key::End);
  BrowseUntilWaiting();
  EXPECT_EQ(Text(24, 70, 79), "1639/1639 ");
  EXPECT_EQ(HighlightedRow(), 9);
  EXPECT_EQ(Left(9), "ARTIST 32767");
  EXPECT_EQ(Text(1, 73, 78), "C32767");
  EXPECT_EQ(Left(10), "");
  // The help line keeps its words apart from the indicator.
  EXPECT_EQ(Text(24, 11, 69), "Ctrl+d-delete, Enter-display, Tab-swap windows, f2-go to.  ");
}

// Going to a CD on page 1000, then a page back: the indicator loses a digit and nothing of
// the longer one is left behind.
TEST_F(LargestCatalogueTest, ThePageIndicatorShrinksCleanly) {
  f.terminal.Press(Key::F2);
  Enter("C19981");
  Press(Key::PgUp);
  BrowseUntilWaiting();
  EXPECT_EQ(Text(24, 70, 79), "999/1639  ");
  EXPECT_EQ(Left(3), "ARTIST 19961");
}

TEST_F(LargestCatalogueTest, AMatchListOfEveryCdIsCounted) {
  std::vector<int16_t> all;
  for (int k = 1; k <= Largest; ++k) all.push_back(static_cast<int16_t>(k));
  SetMatches(all);
  BrowseUntilWaiting();
  EXPECT_EQ(Text(1, 25, 53), "  32767 cds contain a match. ");
  EXPECT_EQ(Text(24, 70, 79), "1/1639    ");
}

TEST_F(LargestCatalogueTest, StatisticsSumEveryCdInABoxWideEnough) {
  Key(Key::Esc, 0x1B);
  ShowStatistics(catalogue());
  // The longest figure (901:05:33) takes nine columns: the box is 18..62.
  EXPECT_EQ(Text(7, 18, 62), "\xDA" + std::string(43, '\xC4') + "\xBF");
  EXPECT_EQ(Text(8, 19, 61), std::string(14, ' ') + "min       mean      max      ");
  // 393291 tracks: 32766 x 12 of 5:00 and 99 of 9:06:07, 121201533 seconds in all.
  EXPECT_EQ(Text(9, 19, 61), "Track length  05:00     05:08     9:06:07  ");
  EXPECT_EQ(Text(10, 19, 61), "Cd length     60:00     61:38     901:05:33");
  EXPECT_EQ(Text(11, 19, 61), "Tracks per cd 12        12        99       ");
  EXPECT_EQ(Text(13, 19, 61), "Number of cds in index: 32767" + std::string(14, ' '));
  EXPECT_EQ(Text(14, 19, 61), "Total number of tracks: 393291" + std::string(13, ' '));
  EXPECT_EQ(Text(15, 19, 61), "Tracks with lyrics: 16383" + std::string(18, ' '));
  EXPECT_EQ(Text(16, 19, 61), "Approximate playing time: " + std::string(17, ' '));
  EXPECT_EQ(Text(17, 21, 61), "33667 hours and 5 minutes." + std::string(15, ' '));
}

}  // namespace
}  // namespace discorb
