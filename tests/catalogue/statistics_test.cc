// Statistics: the figures of small catalogues as the box shows them, and the cursor keys.
#include <gtest/gtest.h>

#include "tests/catalogue/maint_fixture.h"

namespace discorb {
namespace {

class StatisticsTest : public MaintTest {
 protected:
  void Show(const std::vector<CdBytes>& cds) {
    WriteCatalogue(cds);
    Start();
    Key(Key::Esc, 0x1B);
    ShowStatistics(catalogue());
  }
  // The three figures of a row of the box (columns 38, 44, 50).
  std::string Figures(int row) { return Text(row, 38, 56); }
};

TEST_F(StatisticsTest, FiguresOfASmallCatalogue) {
  // Tracks of 2:00, 2:00, 2:01 and one without a time; a CD without tracks; lyrics on two.
  CdBytes first = SimpleCd("A", "ONE", {Tr(120, "T1", true), Tr(120, "T2"), Tr(121, "T3", true),
                                        Tr(0, "T4")});
  CdBytes empty = SimpleCd("B", "TWO", {});
  Show({first, empty});
  EXPECT_EQ(Text(6, 34, 45), " Statistics ");
  EXPECT_EQ(Text(8, 38, 52), "min   mean  max");
  // Track mean 361 / 4 = 1:30 (truncated); the 0-length track counts for mean, not min.
  EXPECT_EQ(Text(9, 24, 56), "Track length  02:00 01:30 02:01  ");
  // CD min ignores the CD of length 0; CD mean 361 / 2 = 3:00.
  EXPECT_EQ(Text(10, 24, 56), "Cd length     06:01 03:00 06:01  ");
  EXPECT_EQ(Text(11, 24, 56), "Tracks per cd 0     2     4      ");
  EXPECT_EQ(Text(13, 24, 56), "Number of cds in index: 2        ");
  EXPECT_EQ(Text(14, 24, 56), "Total number of tracks: 4        ");
  EXPECT_EQ(Text(15, 24, 56), "Tracks with lyrics: 2            ");
  EXPECT_EQ(Text(16, 24, 56), "Approximate playing time:        ");
  EXPECT_EQ(Text(17, 26, 56), "0 hours and 6 minutes.         ");
  EXPECT_TRUE(MessageIs("Press Esc to return to Main Menu."));
  EXPECT_EQ(f.screen().At(9, 24).attribute, Colours().BoxColour.Attribute());
  EXPECT_EQ(f.screen().At(6, 40).attribute, Colours().HeadingColour.Attribute());
}

TEST_F(StatisticsTest, TheMeansTruncate) {
  Show({SimpleCd("A", "ONE", {Tr(120, "T1"), Tr(120, "T2"), Tr(121, "T3")})});
  EXPECT_EQ(Figures(9), "02:00 02:00 02:01  ");
}

TEST_F(StatisticsTest, TwoHoursThreeMinutesFourSecondsReadsTwoHoursAndThree) {
  // 7384 seconds over two CDs of long tracks.
  Show({SimpleCd("A", "ONE", {Tr(3000, "T1"), Tr(692, "T2")}),
        SimpleCd("B", "TWO", {Tr(3000, "T1"), Tr(692, "T2")})});
  EXPECT_EQ(Text(17, 26, 50), "2 hours and 3 minutes.   ");
}

// 99 tracks of 6:40 make a CD of 39600 seconds: more than the 16 bits of a track time hold,
// and more than the 99:59 from which the shortest CD is looked for. Shown in hours, its
// figures need eight columns each: the box widens about its centre to hold them apart.
TEST_F(StatisticsTest, ALongCdShowsItsHoursInAWiderBox) {
  std::vector<TrackBytes> tracks;
  for (int t = 1; t <= 99; ++t) tracks.push_back(Tr(400, "T"));
  Show({SimpleCd("A", "ONE", tracks)});
  EXPECT_EQ(Text(7, 20, 61), "\xDA" + std::string(40, '\xC4') + "\xBF");
  EXPECT_EQ(Text(18, 20, 61), "\xC0" + std::string(40, '\xC4') + "\xD9");
  EXPECT_EQ(Text(8, 21, 60), "              min      mean     max     ");
  EXPECT_EQ(Text(9, 21, 60), "Track length  06:40    06:40    06:40   ");
  EXPECT_EQ(Text(10, 21, 60), "Cd length     11:00:00 11:00:00 11:00:00");
  EXPECT_EQ(Text(11, 21, 60), "Tracks per cd 99       99       99      ");
  EXPECT_EQ(Text(13, 21, 60), "Number of cds in index: 1               ");
  EXPECT_EQ(Text(17, 23, 50), "11 hours and 0 minutes.     ");
  // The cursor keys keep to the wider box.
  Key(Key::Tab, '\t');
  Key(Key::Tab, '\t');
  EXPECT_THROW(ShowStatistics(catalogue()), TestScriptRanDry);
  EXPECT_EQ(f.screen().cursor_column, 44);
  Key(Key::End);
  EXPECT_THROW(ShowStatistics(catalogue()), TestScriptRanDry);
  EXPECT_EQ(f.screen().cursor_column, 60);
}

// Minutes up to 99 stay minutes; from 100 on the time is hours, minutes and seconds.
TEST_F(StatisticsTest, TimesPastNinetyNineMinutesShowHours) {
  Show({SimpleCd("A", "ONE", {Tr(3000, "T1"), Tr(2999, "T2")}),          // 99:59
        SimpleCd("B", "TWO", {Tr(3000, "T1"), Tr(3000, "T2")}),          // 100:00
        SimpleCd("C", "TRE", {Tr(30000, "T1"), Tr(30000, "T2"), Tr(1, "T3")})});  // 16:40:01
  // CD mean (5999 + 6000 + 60001) / 3 = 24000 seconds = 6:40:00; track mean 72000 / 7 =
  // 10285 seconds = 2:51:25.
  EXPECT_EQ(Text(10, 21, 60), "Cd length     99:59    6:40:00  16:40:01");
  EXPECT_EQ(Text(9, 21, 60), "Track length  00:01    2:51:25  8:20:00 ");
}

// 100 minutes exactly: hours, minutes and seconds, not the track line's "01h40".
TEST_F(StatisticsTest, AHundredMinutesReadOneHourFortyMinutes) {
  Show({SimpleCd("A", "ONE", {Tr(6000, "T1")})});
  EXPECT_EQ(Text(9, 22, 58), "Track length  1:40:00 1:40:00 1:40:00");
  EXPECT_EQ(Text(10, 22, 58), "Cd length     1:40:00 1:40:00 1:40:00");
}

// A track time is 16 bits counted from 0: a stored time from 8000h on (a damaged or converted
// record) is 9:06:08 and more, never a negative time that would shorten the sums.
TEST_F(StatisticsTest, TimesPastThirtyTwoThousandSecondsCountInFull) {
  Show({SimpleCd("A", "ONE", {Tr(65535, "T1"), Tr(32768, "T2"), Tr(6000, "T3")})});
  // 104303 seconds: a mean of 34767.
  EXPECT_EQ(Text(9, 21, 60), "Track length  1:40:00  9:39:27  18:12:15");
  EXPECT_EQ(Text(10, 21, 60), "Cd length     28:58:23 28:58:23 28:58:23");
  EXPECT_EQ(Text(17, 23, 50), "28 hours and 58 minutes.    ");
}

TEST_F(StatisticsTest, TracksWithoutTimesAndCdsWithoutTracks) {
  struct Case {
    const char* name;
    std::vector<CdBytes> cds;
    std::string track_row;
  };
  const std::vector<Case> cases = {
      {"no track has a time", {SimpleCd("A", "ONE", {Tr(0, "T1"), Tr(0, "T2")})}, "99:59 _____ _____  "},
      {"no track at all", {SimpleCd("A", "ONE", {}), SimpleCd("B", "TWO", {})}, "99:59 _____ _____  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteCatalogue(c.cds);
    Start();
    Key(Key::Esc, 0x1B);
    ShowStatistics(catalogue());
    EXPECT_EQ(Figures(9), c.track_row);
    (void)CloseCatalogue(store());
  }
}

TEST_F(StatisticsTest, AnEmptyIndexIsRefused) {
  Start();
  AnyKey();
  ShowStatistics(catalogue());
  EXPECT_TRUE(MessageIs("Index is empty, press any key to continue."));
  EXPECT_EQ(f.terminal.Remaining(), 0u);
}

TEST_F(StatisticsTest, TheCursorMovesInsideTheBox) {
  WriteCatalogue({SimpleCd("A", "ONE")});
  Start();
  struct Step {
    KeyCode key;
    int row, column;
  };
  const std::vector<Step> steps = {
      {Key::Tab, 9, 38},  {Key::Tab, 9, 44},   {Key::Tab, 9, 50},  {Key::Tab, 9, 24},
      {Key::End, 9, 56},  {Key::Right, 9, 56}, {Key::Home, 9, 24}, {Key::Left, 9, 24},
      {Key::Up, 8, 24},   {Key::Up, 8, 24},    {Key::Down, 9, 24},
  };
  // Each step is checked by replaying the keys up to it.
  for (size_t n = 1; n <= steps.size(); ++n) {
    SCOPED_TRACE(n);
    for (size_t i = 0; i < n; ++i) Key(steps[i].key, steps[i].key == Key::Tab ? '\t' : 0);
    EXPECT_THROW(ShowStatistics(catalogue()), TestScriptRanDry);
    EXPECT_EQ(f.screen().cursor_row, steps[n - 1].row);
    EXPECT_EQ(f.screen().cursor_column, steps[n - 1].column);
  }
  // Down stops at row 17, where Tab does nothing.
  for (int i = 0; i < 10; ++i) Key(Key::Down);
  Key(Key::Tab, '\t');
  EXPECT_THROW(ShowStatistics(catalogue()), TestScriptRanDry);
  EXPECT_EQ(f.screen().cursor_row, 17);
  EXPECT_EQ(f.screen().cursor_column, 24);
  EXPECT_TRUE(f.screen().CursorVisible());

  Key(Key::Esc, 0x1B);
  ShowStatistics(catalogue());
  EXPECT_FALSE(f.screen().CursorVisible());
}

}  // namespace
}  // namespace discorb
