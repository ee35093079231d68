// Track times: reading digit runs, showing seconds, and the length search's comparison.
#include <gtest/gtest.h>

#include "toolkit/times.h"

namespace discorb {
namespace {

TEST(FormatTimeTest, ShowsMinutesAndSecondsOrUnderscores) {
  struct Case {
    TrackTime seconds;
    const char* shown;
  };
  const Case cases[] = {
      {0, "_____"},   {1, "00:01"},     {59, "00:59"},     {60, "01:00"},
      {83, "01:23"},  {754, "12:34"},   {5999, "99:59"},
      // 100 minutes and more, and the stored 16 bits read without a sign: still five cells.
      {6000, "01h40"}, {24863, "06h54"}, {32767, "09h06"}, {-1, "18h12"}, {-83, "18h10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(FormatTime(c.seconds), c.shown);
  }
}

struct ParseCase {
  const char* text;
  int start;
  TrackTime seconds;  // when ok
  bool ok;
  int end;
};

TEST(ParseTimeTest, ReadsADigitRunByItsLength) {
  const ParseCase cases[] = {
      {"", 1, 0, true, 99},  // empty text: end is left alone
      {"5", 1, 5, true, 2},
      {"45", 1, 45, true, 3},
      {"0", 1, 0, true, 2},
      {"00", 1, 0, true, 3},
      {"59", 1, 59, true, 3},
      {"60", 1, 0, false, 3},
      {"75", 1, 0, false, 3},
      {"110", 1, 70, true, 4},
      {"159", 1, 119, true, 4},
      {"160", 1, 0, false, 4},
      {"170", 1, 0, false, 4},
      {"233", 1, 153, true, 4},
      {"233   ", 1, 153, true, 4},
      {"1234", 1, 754, true, 5},
      {"9959", 1, 5999, true, 5},
      {"1260", 1, 0, false, 5},
      {"123-159", 1, 83, true, 4},
      {"123-159", 5, 119, true, 8},
      {"123-", 5, 0, true, 5},
      {"<45", 1, 0, true, 1},  // no digits: an empty run
      {"<45", 2, 45, true, 4},
      {"12345", 1, 0, false, 5},
      {"123456789", 1, 0, false, 5},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start));
    int end = 99;
    bool ok = !c.ok;
    const TrackTime seconds = ParseTime(Text60::From(c.text), c.start, end, ok);
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(seconds, c.seconds);
    }
    EXPECT_EQ(end, c.end);
  }
}

TEST(ParseTimeTest, TheFillerAfterTheTextIsNeverADigit) {
  Text60 text = Text60::From("23");
  text.Chars[2] = '4';  // left over beyond Length
  int end = 1;
  bool ok = false;
  EXPECT_EQ(ParseTime(text, 1, end, ok), 23);
  EXPECT_TRUE(ok);
  EXPECT_EQ(end, 3);
}

TEST(TimeMatchesTest, ComparesByTheOperator) {
  struct Case {
    TrackTime seconds;
    char op;
    TrackTime low, high;
    bool matches;
  };
  const Case cases[] = {
      {100, '=', 100, 0, true},  {101, '=', 100, 0, false}, {99, '<', 100, 0, true},
      {100, '<', 100, 0, false}, {101, '>', 100, 0, true},  {100, '>', 100, 0, false},
      {83, '-', 83, 119, true},  {119, '-', 83, 119, true}, {120, '-', 83, 119, false},
      {82, '-', 83, 119, false}, {100, '?', 100, 100, false}, {0, ' ', 0, 0, false},
      // Times of a damaged or converted record past 32767 seconds are as long as they are
      // shown (09h06, 18h12): longer than any typed time, never shorter than none.
      {static_cast<TrackTime>(32768), '>', 5999, 0, true},
      {static_cast<TrackTime>(65535), '>', 521, 0, true},
      {static_cast<TrackTime>(65535), '<', 201, 0, false},
      {static_cast<TrackTime>(40000), '-', 0, 5999, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.op << c.seconds);
    EXPECT_EQ(TimeMatches(c.seconds, c.op, c.low, c.high), c.matches);
  }
}

}  // namespace
}  // namespace discorb
