// Statistics: reads every CD of the index and shows, in a box, the shortest, mean and
// longest track and CD, the tracks per CD, the number of CDs, tracks and tracks with lyrics
// and the total playing time; the cursor can be moved about the box until Esc. Means are
// truncating integer divisions. A catalogue with CDs but no track at all has no track mean:
// it is shown as a track time of none ("_____").
#include <algorithm>
#include <cstdint>
#include <string>

#include "catalogue/catalogue.h"
#include "toolkit/banner.h"
#include "toolkit/colours.h"
#include "toolkit/field_editors.h"
#include "toolkit/messages.h"
#include "toolkit/text_utils.h"
#include "toolkit/times.h"

namespace discorb {

namespace {

constexpr int BoxTop = 7, BoxLeft = 23, BoxBottom = 18, BoxRight = 57;
constexpr int InsideTop = BoxTop + 1, InsideBottom = BoxBottom - 1;
constexpr int InsideLeft = BoxLeft + 1, InsideRight = BoxRight - 1;
constexpr int MinColumn = 38, MeanColumn = 44, MaxColumn = 50;
constexpr int32_t NoTime = 5999;  // 99:59, shown as the minimum while there is none
constexpr int32_t NoMinimum = INT32_MAX;

// A minimum is looked for from above any length, so that a CD longer than 99:59 is the
// shortest one when it is the only one; while there is none, 99:59 is shown.
struct Figures {
  int32_t track_min = NoMinimum, track_max = 0;
  int32_t cd_min = NoMinimum, cd_max = 0;
  int32_t tracks_min = MaxTracks, tracks_max = 1;
  int32_t total_tracks = 0, total_time = 0, lyrics = 0;
};

// Adds the current CD to the figures. CD lengths are summed in 32 bits: 99 long tracks
// would overflow the 16 bits of a track time.
void CountCd(const Store& store, Figures& f) {
  int32_t cd_length = 0;
  for (int t = 1; t <= store.TrackCount; ++t) {
    const TrackRecord& track = store.Cd.Track(t);
    if (track.Length > 0) f.track_min = std::min<int32_t>(f.track_min, track.Length);
    f.track_max = std::max<int32_t>(f.track_max, track.Length);
    cd_length += track.Length;
    if (track.HasLyrics) ++f.lyrics;
  }
  f.tracks_min = std::min<int32_t>(f.tracks_min, store.TrackCount);
  f.tracks_max = std::max<int32_t>(f.tracks_max, store.TrackCount);
  if (cd_length > 0) f.cd_min = std::min(f.cd_min, cd_length);
  f.cd_max = std::max(f.cd_max, cd_length);
  f.total_tracks += store.TrackCount;
  f.total_time += cd_length;
}

// A length as a track time; one beyond what 16 bits hold keeps all its minutes.
std::string TimeImage(int32_t seconds) {
  if (seconds <= INT16_MAX) return FormatTime(static_cast<TrackTime>(seconds));
  return LongNumberImage(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

std::string MinimumImage(int32_t seconds) {
  return TimeImage(seconds == NoMinimum ? NoTime : seconds);
}

void WriteRow(Catalogue& c, int row, std::string_view label, const std::string& min,
              const std::string& mean, const std::string& max) {
  const TextColour box = c.tk.colours.BoxColour;
  WriteText(c.tk.console, row, InsideLeft, label, box);
  WriteText(c.tk.console, row, MinColumn, min, box);
  WriteText(c.tk.console, row, MeanColumn, mean, box);
  WriteText(c.tk.console, row, MaxColumn, max, box);
}

void DrawStatistics(Catalogue& c, const Figures& f) {
  Console& console = c.tk.console;
  const TextColour box = c.tk.colours.BoxColour;
  const int32_t cds = c.store.Index.IndexCount;
  const int32_t track_mean = f.total_tracks > 0 ? f.total_time / f.total_tracks : 0;

  WriteText(console, 0, 0, ProgramBanner, c.tk.colours.BannerColour);
  ClearWorkArea(c.tk);
  WriteCentred(c.tk, 6, " Statistics ");
  DrawBox(console, {BoxTop, BoxLeft, BoxBottom, BoxRight}, 0, box);
  ClearWindow(console, {InsideTop, InsideLeft, InsideBottom, InsideRight}, box);
  WriteText(console, 8, MinColumn, "min   mean  max", box);
  WriteRow(c, 9, "Track length", MinimumImage(f.track_min), TimeImage(track_mean),
           TimeImage(f.track_max));
  WriteRow(c, 10, "Cd length", MinimumImage(f.cd_min), TimeImage(f.total_time / cds),
           TimeImage(f.cd_max));
  WriteRow(c, 11, "Tracks per cd", NumberImage(f.tracks_min),
           NumberImage(f.total_tracks / cds), NumberImage(f.tracks_max));
  WriteText(console, 13, InsideLeft, "Number of cds in index: " + NumberImage(cds), box);
  WriteText(console, 14, InsideLeft, "Total number of tracks: " + LongNumberImage(f.total_tracks),
            box);
  WriteText(console, 15, InsideLeft, "Tracks with lyrics: " + LongNumberImage(f.lyrics), box);
  WriteText(console, 16, InsideLeft, "Approximate playing time: ", box);
  WriteText(console, 17, InsideLeft + 2,
            LongNumberImage(f.total_time / 3600) + " hours and " +
                LongNumberImage(f.total_time % 3600 / 60) + " minutes.",
            box);
  ShowMessage(c.tk, "Press Esc to return to Main Menu.");
}

// Tab steps through the columns of the figures on rows 8..11.
int TabColumn(int column) {
  if (column < MinColumn) return MinColumn;
  if (column < MeanColumn) return MeanColumn;
  if (column < MaxColumn) return MaxColumn;
  return InsideLeft;
}

// The cursor is shown while it can be moved, and hidden again on the way out.
void MoveAboutTheBox(Catalogue& c) {
  int row = 9, column = InsideLeft;
  SetCursorPosition(c.tk.console, row, column);
  ShowCursor(c.tk.console);
  for (;;) {
    switch (WaitForKey(c.tk)) {
      case Key::Esc:
        HideCursor(c.tk.console);
        return;
      case Key::Tab:
        if (row <= 11) column = TabColumn(column);
        break;
      case Key::Home:
        column = InsideLeft;
        break;
      case Key::End:
        column = InsideRight;
        break;
      case Key::Up:
        row = std::max(row - 1, InsideTop);
        break;
      case Key::Down:
        row = std::min(row + 1, InsideBottom);
        break;
      case Key::Left:
        column = std::max(column - 1, InsideLeft);
        break;
      case Key::Right:
        column = std::min(column + 1, InsideRight);
        break;
      default:
        break;
    }
    SetCursorPosition(c.tk.console, row, column);
  }
}

}  // namespace

void ShowStatistics(Catalogue& c) {
  Store& store = c.store;
  if (IndexIsEmpty(store)) return;
  ShowMessage(c.tk, "Please wait, calculating statistics ...");
  Figures figures;
  for (int i = 1; i <= store.Index.IndexCount; ++i) {
    ReadCdRecord(store, store.DataFileHandle, store.Index.Position(i));
    CountCd(store, figures);
  }
  DrawStatistics(c, figures);
  MoveAboutTheBox(c);
}

}  // namespace discorb
