// What the CD editor adds to the CD screen: the track count on row 1, the arrows on the
// track frame that tell there are more pages, the marks after each track line (tagged, has
// lyrics), the highlighted time of the current track, the box with the total time of the
// tagged tracks and the help line whose words the mouse can click.
#include <string>

#include "cdedit/editor_state.h"
#include "console/console.h"
#include "toolkit/colours.h"
#include "toolkit/messages.h"
#include "toolkit/text_utils.h"
#include "toolkit/times.h"

namespace discorb {

namespace {

using namespace CdScreen;

constexpr int TrackCountRow = 1;
constexpr int TotalTop = 18, TotalLeft = 5, TotalBottom = 22, TotalRight = 11;
constexpr int TotalTimeRow = 21;
constexpr int TotalTextColumn = 6;
constexpr TrackTime LargestTotal = 5999;  // 99:59, the most a time field shows


// The mark stands out in the highlight's colour on the track box's background.
TextColour MarkColour(const Toolkit& tk) {
  TextColour colour = tk.colours.BoxColour;
  colour.Foreground = tk.colours.HighlightColour.Foreground;
  return colour;
}

std::string MoveMessage(const EditorState& s) {
  return "Moving track " + TwoDigits(s.MoveFrom) + " to " + TwoDigits(s.CurrentTrack) +
         ". Press Enter to reorder tracks.";
}

void WriteCurrentTime(EditorState& s, TextColour colour) {
  if (!HasCurrentTrack(s)) return;
  const TrackTime length = s.ed.store.Cd.Track(s.CurrentTrack).Length;
  WriteText(s.ed.tk.console, s.CursorRow, TimeColumn, FormatTime(length), colour);
}

// An arrow on the frame's corner where there is more to see; where there is not, the corner
// the page has just drawn stays.
void ShowArrows(EditorState& s) {
  Console& console = s.ed.tk.console;
  const TextColour box = s.ed.tk.colours.BoxColour;
  if (s.LastPage == 0) return;
  const ScreenRect& frame = TrackFrame;
  if (s.PageNumber > 0) WriteChar(console, frame.top, frame.right, UpArrow, box);
  if (s.PageNumber < s.LastPage) WriteChar(console, frame.bottom, frame.right, DownArrow, box);
}

}  // namespace

void ShowEditorPage(EditorState& s) {
  const int first = TracksPerPage * s.PageNumber + 1;
  ShowTrackPage(s.ed, first, false);
  s.LastRow = s.PageNumber == s.LastPage
                  ? static_cast<int16_t>(s.ed.store.TrackCount - TracksPerPage * s.PageNumber +
                                         FirstTrackRow - 1)
                  : static_cast<int16_t>(FirstTrackRow + TracksPerPage - 1);
  for (int row = FirstTrackRow; row < FirstTrackRow + TracksPerPage; ++row) {
    ShowTrackMark(s, first + row - FirstTrackRow, row);
  }
  ShowTaggedTime(s);
  if (s.CursorRow > s.LastRow) s.CursorRow = s.LastRow;
  // Without tracks the last row would be the frame; the cursor stays on the first line.
  if (s.CursorRow < FirstTrackRow) s.CursorRow = FirstTrackRow;
  ShowArrows(s);
}

void ShowCurrentTrack(EditorState& s) {
  WriteCurrentTime(s, s.ed.tk.colours.HighlightColour);
  if (s.ed.store.Cd.VariousArtists && HasCurrentTrack(s)) ShowTrackArtist(s.ed, s.CurrentTrack);
  if (s.Moving) ShowMessage(s.ed.tk, MoveMessage(s));
  SetCursorPosition(s.ed.tk.console, s.CursorRow, s.ColumnCursor);
  ShowCursor(s.ed.tk.console);
}

void UnhighlightTrack(EditorState& s) { WriteCurrentTime(s, s.ed.tk.colours.BoxColour); }

void ShowTrackMark(EditorState& s, int track, int row) {
  char mark = ' ';
  if (track >= 1 && track <= s.ed.store.TrackCount) {
    const bool tagged = TagOf(s, track);
    const bool lyrics = s.ed.store.Cd.Track(track).HasLyrics;
    if (tagged) {
      mark = lyrics ? '*' : '+';
    } else if (lyrics) {
      mark = 'X';
    }
  }
  WriteChar(s.ed.tk.console, row, MarkColumn, mark, MarkColour(s.ed.tk));
}

void ShowTaggedTime(EditorState& s) {
  Toolkit& tk = s.ed.tk;
  const int16_t total = s.ed.TaggedTime;
  if (total >= 0 && total <= LargestTotal) {
    WriteText(tk.console, TotalTimeRow, TotalTextColumn, FormatTime(total), tk.colours.BoxColour);
    return;
  }
  Beep(tk);
  TextColour colour = tk.colours.HighlightColour;
  colour.Blink = true;
  WriteText(tk.console, TotalTimeRow, TotalTextColumn, "ERROR", colour);
}

void ShowTotalBox(EditorState& s) {
  Toolkit& tk = s.ed.tk;
  DrawBox(tk.console, {TotalTop, TotalLeft, TotalBottom, TotalRight}, 0, tk.colours.BoxColour);
  WriteText(tk.console, TotalTop + 1, TotalTextColumn, "Total", tk.colours.HeadingColour);
  WriteText(tk.console, TotalTop + 2, TotalTextColumn, "  =  ", tk.colours.BoxColour);
}

void ShowTrackCount(EditorState& s) {
  Toolkit& tk = s.ed.tk;
  const int n = s.ed.store.TrackCount;
  // A shorter count must not leave the end of a longer one behind; the code at column 73
  // stays.
  ClearWindow(tk.console, {TrackCountRow, 0, TrackCountRow, CodeColumn - 1},
              tk.colours.NormalColour);
  WriteCentred(tk, TrackCountRow,
               n == 1 ? " Cd contains 1 track." : " Cd contains " + NumberImage(n) + " tracks. ");
}

void ShowEditorHelp(EditorState& s) { ShowHelpLine(s.ed.tk, EditorHelpWords); }

void ShowEditorScreen(EditorState& s) {
  ShowTrackCount(s);
  ShowCdHeading(s.ed);
  ShowCdCode(s.ed, s.ed.store.Cd.Code);
  ShowTotalBox(s);
  ShowCommentBox(s.ed, CommentRow, EditorCommentColumn);
  ShowEditorHelp(s);
}

}  // namespace discorb
