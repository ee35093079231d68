// Track entry: times typed as MMSS digits and asked again until they read, pages of ten
// track lines, and the 99-track limit; as used by a new CD and by the editor's add command.
#include "store/store.h"
#include "tests/cdedit/entry_fixture.h"

namespace discorb {
namespace {

class EnterTracksTest : public CurrentCdTest {};

TEST_F(EnterTracksTest, TimesAreReadAsMinutesAndSeconds) {
  const struct {
    std::string typed;
    bool escape;  // the field is read whatever key ends it
    int seconds;
    std::string shown;
  } cases[] = {
      {"45", false, 45, "00:45"},    {"233", false, 153, "02:33"}, {"1234", false, 754, "12:34"},
      {"110", false, 70, "01:10"},   {"", false, 0, "_____"},      {"0", false, 0, "_____"},
      {"233", true, 153, "02:33"},   {"", true, 0, "_____"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + (c.escape ? " Esc" : " Enter"));
    f.terminal.Type(c.typed);
    if (c.escape) {
      Esc();
    } else {
      Enter();
    }
    RunUntilWaiting(EnterTracks);
    EXPECT_EQ(store().Cd.Track(1).Length, c.seconds);
    EXPECT_EQ(Text(6, 5, 13), "01 " + c.shown + " ");
    EXPECT_EQ(Attribute(6, 8), Colours().BoxColour.Attribute());
    EXPECT_EQ(Text(24, 29, 50), "Enter name of track 01");
  }
  EXPECT_EQ(f.terminal.BellCount(), 0);
}

TEST_F(EnterTracksTest, AnInvalidTimeIsAskedForAgain) {
  Enter("75");
  RunUntilWaiting(EnterTracks);
  EXPECT_EQ(f.terminal.BellCount(), 1);
  EXPECT_EQ(Text(24, 22, 57), "Invalid time, please reenter: (MMSS)");

  Enter("75");
  Enter("170");  // the message stays while the user retries
  Enter("110");
  RunUntilWaiting(EnterTracks);
  EXPECT_EQ(f.terminal.BellCount(), 3);
  EXPECT_EQ(store().Cd.Track(1).Length, 70);
  EXPECT_EQ(Text(6, 5, 12), "01 01:10");
  EXPECT_EQ(Text(24, 29, 50), "Enter name of track 01");
  EXPECT_EQ(store().TrackCount, 0);
}

TEST_F(EnterTracksTest, TrackTenJoinsThePageOfTheFirstNineAndElevenStartsANewOne) {
  HoldTracks(9);
  RunUntilWaiting(EnterTracks);
  EXPECT_EQ(Text(6, 5, 16), "01 00:01 T1 ");
  EXPECT_EQ(Text(14, 5, 15), "09 00:09 T9");
  EXPECT_EQ(Text(15, 5, 13), "10 _____ ");
  EXPECT_EQ(Text(24, 28, 50), "Enter time for track 10");

  Enter("1");
  Enter("ten");
  RunUntilWaiting(EnterTracks);
  EXPECT_EQ(store().TrackCount, 10);
  EXPECT_EQ(store().Cd.Track(10).Title.Text(), "TEN");
  EXPECT_EQ(Text(6, 5, 13), "11 _____ ");
  EXPECT_EQ(Text(15, 5, 13), "20 _____ ");
  EXPECT_EQ(Text(24, 28, 50), "Enter time for track 11");
}

TEST_F(EnterTracksTest, TracksAreAddedAfterTheLastOne) {
  HoldTracks(3);
  Enter("5");
  Enter("four");
  Enter("6");
  Esc();
  EnterTracks(ed());
  EXPECT_EQ(store().TrackCount, 4);
  EXPECT_EQ(store().Cd.Track(3).Title.Text(), "T3");
  EXPECT_EQ(store().Cd.Track(4).Title.Text(), "FOUR");
  EXPECT_EQ(store().Cd.Track(4).Length, 5);
  EXPECT_EQ(Text(9, 5, 17), "04 00:05 FOUR");
  // The time of the slot that got no name stays there until the slot is entered again.
  EXPECT_EQ(store().Cd.Track(5).Length, 6);
  EXPECT_EQ(store().Cd.Track(5).Title.Length, 0);
}

TEST_F(EnterTracksTest, AFullCdTakesNoMoreTracks) {
  HoldTracks(99);
  Enter();
  EnterTracks(ed());
  EXPECT_EQ(Text(24, 6, 72), "Cd is full, no more tracks may be added. Press any key to continue.");
  EXPECT_EQ(f.terminal.BellCount(), 1);
  EXPECT_EQ(store().TrackCount, 99);
}

}  // namespace
}  // namespace discorb
