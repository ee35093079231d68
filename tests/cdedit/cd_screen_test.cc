// The CD screen's display operations, drawn from a CD held in memory, for the cases the
// entry dialogue does not reach: pages without empty slots, the last page, a full title,
// the editor's comment box and the heading of an ordinary CD.
#include "tests/cdedit/entry_fixture.h"

namespace discorb {
namespace {

class CdScreenTest : public CurrentCdTest {};

TEST_F(CdScreenTest, TrackLines) {
  const struct {
    int seconds;
    std::string title;
    std::string line;
  } cases[] = {
      {83, "HELLO", "07 01:23 HELLO"},
      {0, "NO TIME", "07 _____ NO TIME"},
      {5999, std::string(60, 'X'), "07 99:59 " + std::string(60, 'X')},
      // A damaged or converted record: the time keeps its five cells, the title its column.
      {24863, "LONG", "07 06h54 LONG"},
      {-1, "UNSIGNED", "07 18h12 UNSIGNED"},
  };
  for (const auto& c : cases) {
    store().Cd.Track(7).Length = static_cast<int16_t>(c.seconds);
    store().Cd.Track(7).Title = Text60::From(c.title);
    EXPECT_EQ(FormatTrackLine(ed(), 7), c.line);
  }
}

// Control bytes in a stored title (a damaged or converted file) are drawn as their PC glyphs
// in the track box: no bell, no line torn off, no frame overwritten.
TEST_F(CdScreenTest, ControlBytesInAStoredTitleStayInTheirCells) {
  HoldTracks(1);
  store().Cd.Track(1).Title = Text60::From("A\x07" "B\x08" "C\x0A" "D\x0D" "E");
  const int bells = f.terminal.BellCount();
  ShowTrackPage(ed(), 1, false);
  EXPECT_EQ(Text(6, 5, 22), "01 00:01 A\x07" "B\x08" "C\x0A" "D\x0D" "E");
  EXPECT_EQ(Text(7, 5, 16), "            ");
  EXPECT_EQ(Text(6, 4, 4), "\xB3");  // the frame on the left is whole
  EXPECT_EQ(f.terminal.BellCount(), bells);
}

TEST_F(CdScreenTest, APageWithoutEmptySlotsEndsAtTheLastTrack) {
  HoldTracks(13);
  // Leftovers of an earlier page must go.
  WriteText(f.program.console, 15, 5, "GARBAGE", Colours().NormalColour);
  ShowTrackPage(ed(), 11, false);
  EXPECT_EQ(Text(6, 5, 16), "11 00:11 T11");
  EXPECT_EQ(Text(8, 5, 16), "13 00:13 T13");
  for (int row = 9; row <= 15; ++row) EXPECT_EQ(Text(row, 5, 74), std::string(70, ' '));
  EXPECT_EQ(Text(16, 4, 5), "\xC0\xC4");
}

TEST_F(CdScreenTest, TheLastPageStopsAtNinetyNine) {
  HoldTracks(95);
  ShowTrackPage(ed(), 91, true);
  EXPECT_EQ(Text(10, 5, 16), "95 01:35 T95");
  EXPECT_EQ(Text(11, 5, 13), "96 _____ ");
  EXPECT_EQ(Text(14, 5, 13), "99 _____ ");
  EXPECT_EQ(Text(15, 5, 74), std::string(70, ' '));
}

TEST_F(CdScreenTest, CommentBoxWritesWholeLines) {
  store().Cd.CommentLine(1) = Text60::From("FIRST");
  store().Cd.CommentLine(5) = Text60::From(std::string(60, 'Z'));
  // A line read empty from a file holds NUL filler; it shows as blanks.
  store().Cd.CommentLine(3).Chars.fill('\0');
  WriteText(f.program.console, 19, 20, "GARBAGE", Colours().NormalColour);
  ShowCommentBox(ed(), 17, 13);
  EXPECT_EQ(Text(17, 13, 74), "\xDA" + std::string(60, '\xC4') + "\xBF");
  EXPECT_EQ(Text(18, 13, 74), "\xB3" "FIRST" + std::string(55, ' ') + "\xB3");
  EXPECT_EQ(Text(19, 14, 73), std::string(60, ' '));
  EXPECT_EQ(Text(20, 14, 73), std::string(60, ' '));
  EXPECT_EQ(Text(22, 14, 73), std::string(60, 'Z'));
  EXPECT_EQ(Text(23, 13, 74), "\xC0" + std::string(60, '\xC4') + "\xD9");
  EXPECT_EQ(Attribute(18, 14), Colours().BoxColour.Attribute());
}

TEST_F(CdScreenTest, HeadingOfAnOrdinaryCdIsCentred) {
  WriteText(f.program.console, 2, 32, "VARIOUS ARTISTS", Colours().NormalColour);
  store().Cd.Artist = Text60::From("ABC");
  store().Cd.Title = Text60::From(std::string(60, 'T'));
  ShowCdHeading(ed());
  EXPECT_EQ(Text(2, 10, 69), std::string(60, ' '));
  EXPECT_EQ(Text(3, 38, 40), "ABC");  // (80 - 3) div 2
  EXPECT_EQ(Text(3, 37, 37), " ");
  EXPECT_EQ(Text(4, 10, 69), std::string(60, 'T'));
  EXPECT_EQ(Attribute(3, 38), Colours().NormalColour.Attribute());
}

TEST_F(CdScreenTest, TrackArtistOfACompilation) {
  store().Cd.Track(2).Artist = Text60::From("SINGER");
  ShowTrackArtist(ed(), 2);
  EXPECT_EQ(Text(3, 10, 69), std::string(27, ' ') + "SINGER" + std::string(27, ' '));
  ShowTrackArtist(ed(), 3);
  EXPECT_EQ(Text(3, 10, 69), std::string(23, ' ') + "NONE SPECIFIED" + std::string(23, ' '));
}

}  // namespace
}  // namespace discorb
