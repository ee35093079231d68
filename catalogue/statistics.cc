// Statistics: reads every CD of the index and shows, in a box, the shortest, mean and
// longest track and CD, the tracks per CD, the number of CDs, tracks and tracks with lyrics
// and the total playing time; the cursor can be moved about the box until Esc. Means are
// truncating integer divisions. A catalogue with CDs but no track at all has no track mean:
// it is shown as a track time of none ("_____").
//
// Times are shown as minutes and seconds ("06:32"); one whose minutes pass 99 as hours,
// minutes and seconds ("6:32:02"). The box has room for figures of five characters; when a
// figure is longer the box is widened about its centre, with its columns as far apart as the
// longest figure needs, so that every figure reads apart. Totals are summed in 64 bits: a
// full catalogue of long CDs holds far more seconds than 32 bits count.
//
// The records are read in the order of their offsets, one pass over the data file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "store/record_scan.h"
#include "toolkit/banner.h"
#include "toolkit/colours.h"
#include "toolkit/field_editors.h"
#include "toolkit/messages.h"
#include "toolkit/text_utils.h"
#include "toolkit/times.h"

namespace discorb {

namespace {

constexpr int BoxTop = 7, BoxBottom = 18;
constexpr int InsideTop = BoxTop + 1, InsideBottom = BoxBottom - 1;
// The box of five-character figures.
constexpr int NarrowBoxLeft = 23, NarrowBoxRight = 57;
constexpr int NarrowFigureWidth = 5;
// The figures start after the longest label ("Tracks per cd") and a blank.
constexpr int LabelWidth = 14;
constexpr int32_t NoTime = 5999;  // 99:59, shown as the minimum while there is none
constexpr int64_t NoMinimum = INT64_MAX;
constexpr int64_t LongestMinutesSeconds = 99 * 60 + 59;

// A minimum is looked for from above any length, so that a CD longer than 99:59 is the
// shortest one when it is the only one; while there is none, 99:59 is shown.
struct Figures {
  int64_t track_min = NoMinimum, track_max = 0;
  int64_t cd_min = NoMinimum, cd_max = 0;
  int64_t tracks_min = MaxTracks, tracks_max = 1;
  int64_t total_tracks = 0, total_time = 0, lyrics = 0;
};

// Where the figures stand: the box, and the columns of the minimum, mean and maximum.
struct StatisticsLayout {
  int box_left, box_right;
  int inside_left, inside_right;
  int min_column, mean_column, max_column;
};

// Figures of `width` characters in columns one blank apart, in a box centred where the
// narrow one is (the narrow box is exactly the width-5 case).
StatisticsLayout LayoutFor(int width) {
  const int inside = std::max(NarrowBoxRight - NarrowBoxLeft - 1, LabelWidth + 3 * width + 2);
  const int extra = inside - (NarrowBoxRight - NarrowBoxLeft - 1);
  StatisticsLayout l{};
  l.box_left = NarrowBoxLeft - extra / 2;
  l.box_right = NarrowBoxRight + (extra - extra / 2);
  l.inside_left = l.box_left + 1;
  l.inside_right = l.box_right - 1;
  l.min_column = l.inside_left + LabelWidth;
  l.mean_column = l.min_column + width + 1;
  l.max_column = l.mean_column + width + 1;
  return l;
}

// Adds the CD at `offset` to the figures; its tracks are visited in order, none stopping the
// visit.
void CountCd(RecordScanner& records, uint32_t offset, Figures& f) {
  int64_t cd_length = 0;
  int64_t tracks = 0;
  records.AnyTrack(offset, [&](const TrackView& track) {
    // The 16 bits of a stored time count from 0 to 65535 seconds, as a track line shows it.
    const int64_t length = static_cast<uint16_t>(track.Length);
    if (length > 0) f.track_min = std::min(f.track_min, length);
    f.track_max = std::max(f.track_max, length);
    cd_length += length;
    if (track.HasLyrics) ++f.lyrics;
    ++tracks;
    return false;
  });
  f.tracks_min = std::min(f.tracks_min, tracks);
  f.tracks_max = std::max(f.tracks_max, tracks);
  if (cd_length > 0) f.cd_min = std::min(f.cd_min, cd_length);
  f.cd_max = std::max(f.cd_max, cd_length);
  f.total_tracks += tracks;
  f.total_time += cd_length;
}

// A length as a track time; one whose minutes pass 99 with its hours.
std::string TimeImage(int64_t seconds) {
  if (seconds <= LongestMinutesSeconds) return FormatTime(static_cast<TrackTime>(seconds));
  return std::to_string(seconds / 3600) + ":" + TwoDigits(static_cast<int>(seconds / 60 % 60)) +
         ":" + TwoDigits(static_cast<int>(seconds % 60));
}

std::string MinimumImage(int64_t seconds) {
  return TimeImage(seconds == NoMinimum ? NoTime : seconds);
}

std::string CountImage(int64_t n) { return std::to_string(n); }

// The three figures of each row of the box.
struct FigureRows {
  std::string rows[3][3];
  int Width() const {
    size_t width = NarrowFigureWidth;
    for (const auto& row : rows) {
      for (const std::string& figure : row) width = std::max(width, figure.size());
    }
    return static_cast<int>(width);
  }
};

FigureRows ImagesOf(const Figures& f, int64_t cds) {
  const int64_t track_mean = f.total_tracks > 0 ? f.total_time / f.total_tracks : 0;
  return {{{MinimumImage(f.track_min), TimeImage(track_mean), TimeImage(f.track_max)},
           {MinimumImage(f.cd_min), TimeImage(f.total_time / cds), TimeImage(f.cd_max)},
           {CountImage(f.tracks_min), CountImage(f.total_tracks / cds), CountImage(f.tracks_max)}}};
}

void DrawStatistics(Catalogue& c, const Figures& f, const StatisticsLayout& l) {
  Console& console = c.tk.console;
  const TextColour box = c.tk.colours.BoxColour;
  const int64_t cds = c.store.Index.IndexCount;
  const FigureRows figures = ImagesOf(f, cds);
  constexpr std::string_view Labels[3] = {"Track length", "Cd length", "Tracks per cd"};

  WriteText(console, 0, 0, ProgramBanner, c.tk.colours.BannerColour);
  ClearWorkArea(c.tk);
  WriteCentred(c.tk, 6, " Statistics ");
  DrawBox(console, {BoxTop, l.box_left, BoxBottom, l.box_right}, 0, box);
  ClearWindow(console, {InsideTop, l.inside_left, InsideBottom, l.inside_right}, box);
  WriteText(console, 8, l.min_column, "min", box);
  WriteText(console, 8, l.mean_column, "mean", box);
  WriteText(console, 8, l.max_column, "max", box);
  for (int r = 0; r < 3; ++r) {
    const int row = 9 + r;
    WriteText(console, row, l.inside_left, Labels[r], box);
    WriteText(console, row, l.min_column, figures.rows[r][0], box);
    WriteText(console, row, l.mean_column, figures.rows[r][1], box);
    WriteText(console, row, l.max_column, figures.rows[r][2], box);
  }
  WriteText(console, 13, l.inside_left, "Number of cds in index: " + CountImage(cds), box);
  WriteText(console, 14, l.inside_left, "Total number of tracks: " + CountImage(f.total_tracks),
            box);
  WriteText(console, 15, l.inside_left, "Tracks with lyrics: " + CountImage(f.lyrics), box);
  WriteText(console, 16, l.inside_left, "Approximate playing time: ", box);
  WriteText(console, 17, l.inside_left + 2,
            CountImage(f.total_time / 3600) + " hours and " +
                CountImage(f.total_time % 3600 / 60) + " minutes.",
            box);
  ShowMessage(c.tk, "Press Esc to return to Main Menu.");
}

// Tab steps through the columns of the figures on rows 8..11.
int TabColumn(const StatisticsLayout& l, int column) {
  if (column < l.min_column) return l.min_column;
  if (column < l.mean_column) return l.mean_column;
  if (column < l.max_column) return l.max_column;
  return l.inside_left;
}

// The cursor is shown while it can be moved, and hidden again on the way out.
void MoveAboutTheBox(Catalogue& c, const StatisticsLayout& l) {
  int row = 9, column = l.inside_left;
  SetCursorPosition(c.tk.console, row, column);
  ShowCursor(c.tk.console);
  for (;;) {
    switch (WaitForKey(c.tk)) {
      case Key::Esc:
        HideCursor(c.tk.console);
        return;
      case Key::Tab:
        if (row <= 11) column = TabColumn(l, column);
        break;
      case Key::Home:
        column = l.inside_left;
        break;
      case Key::End:
        column = l.inside_right;
        break;
      case Key::Up:
        row = std::max(row - 1, InsideTop);
        break;
      case Key::Down:
        row = std::min(row + 1, InsideBottom);
        break;
      case Key::Left:
        column = std::max(column - 1, l.inside_left);
        break;
      case Key::Right:
        column = std::min(column + 1, l.inside_right);
        break;
      default:
        break;
    }
    SetCursorPosition(c.tk.console, row, column);
  }
}

// Every CD of the index, each record read once, in the order of the offsets.
Figures CountCatalogue(Store& store) {
  RecordScanner records(store, store.DataFileHandle);
  Figures figures;
  for (int k : InOffsetOrder(store.Index)) CountCd(records, store.Index.Position(k), figures);
  return figures;
}

}  // namespace

void ShowStatistics(Catalogue& c) {
  Store& store = c.store;
  if (IndexIsEmpty(store)) return;
  ShowMessage(c.tk, "Please wait, calculating statistics ...");
  const Figures figures = CountCatalogue(store);
  const StatisticsLayout layout = LayoutFor(ImagesOf(figures, store.Index.IndexCount).Width());
  DrawStatistics(c, figures, layout);
  MoveAboutTheBox(c, layout);
}

}  // namespace discorb
