// The CD screen: the one fixed layout on which a CD is shown, entered and edited.
//
// Row 1 carries the code at the right, rows 2..4 the artist and title (on a compilation
// "VARIOUS ARTISTS" on row 2 and the current track's artist on row 3), rows 5..16 a framed
// page of ten track lines and rows 17..23 the framed five-line comment. The operations here
// only draw; they read the current CD and never change it.
#include <algorithm>
#include <string>

#include "cdedit/cdedit.h"
#include "console/console.h"
#include "toolkit/colours.h"
#include "toolkit/text_utils.h"
#include "toolkit/times.h"

namespace discorb {

namespace {

using namespace CdScreen;

constexpr int CompilationColumn = 32;

constexpr std::string_view NoTrackArtistText = "NONE SPECIFIED";
constexpr int NoTrackArtistColumn = 33;

// A slot after the last track: where the next track's number and time will go.
std::string EmptySlotLine(int track) { return TwoDigits(track) + " " + FormatTime(0) + " "; }

void WriteCentredText(CdEdit& ed, int row, std::string_view text) {
  WriteText(ed.tk.console, row, CentredColumn(text.size()), text, ed.tk.colours.NormalColour);
}

}  // namespace

std::string FormatTrackLine(const CdEdit& ed, int track) {
  const TrackRecord& t = ed.store.Cd.Track(track);
  return TwoDigits(track) + " " + FormatTime(t.Length) + " " + t.Title.Text();
}

void ShowTrackPage(CdEdit& ed, int first_track, bool show_empty_slots) {
  Console& console = ed.tk.console;
  const TextColour box = ed.tk.colours.BoxColour;
  DrawBox(console, TrackFrame, 0, box);
  ClearWindow(console, TrackFrame.Inside(), box);
  int last = first_track + TracksPerPage - 1;
  if (!show_empty_slots) last = std::min(last, static_cast<int>(ed.store.TrackCount));
  last = std::min(last, MaxTracks);
  for (int t = first_track; t <= last; ++t) {
    const std::string line =
        t <= ed.store.TrackCount ? FormatTrackLine(ed, t) : EmptySlotLine(t);
    WriteText(console, FirstTrackRow + t - first_track, TrackLineLeft, line, box);
  }
}

void ShowCdHeading(CdEdit& ed) {
  const CdRecord& cd = ed.store.Cd;
  ClearWindow(ed.tk.console, {CompilationRow, HeadingLeft, TitleRow, HeadingRight},
              ed.tk.colours.NormalColour);
  if (cd.VariousArtists) {
    WriteText(ed.tk.console, CompilationRow, CompilationColumn, VariousArtistsText,
              ed.tk.colours.NormalColour);
  } else {
    WriteCentredText(ed, ArtistRow, cd.Artist.View());
  }
  WriteCentredText(ed, TitleRow, cd.Title.View());
}

void ShowTrackArtist(CdEdit& ed, int track) {
  const Text60& artist = ed.store.Cd.Track(track).Artist;
  ClearWindow(ed.tk.console, {ArtistRow, HeadingLeft, ArtistRow, HeadingRight},
              ed.tk.colours.NormalColour);
  if (artist.Length == 0) {
    WriteText(ed.tk.console, ArtistRow, NoTrackArtistColumn, NoTrackArtistText,
              ed.tk.colours.NormalColour);
  } else {
    WriteCentredText(ed, ArtistRow, artist.View());
  }
}

void ShowCdCode(CdEdit& ed, const CdCode& code) {
  WriteText(ed.tk.console, CodeRow, CodeColumn, std::string_view(code.data(), code.size()),
            ed.tk.colours.NormalColour);
}

void ShowCommentBox(CdEdit& ed, int row, int column) {
  const TextColour box = ed.tk.colours.BoxColour;
  DrawBox(ed.tk.console, {row, column, row + CommentLines + 1, column + Text60Capacity + 1}, 0,
          box);
  for (int i = 1; i <= CommentLines; ++i) {
    // The whole line, so that the box's inside is covered; past its length a line holds
    // filler (blanks, or NUL bytes when it was read empty from a file), shown as blanks.
    std::string line = ed.store.Cd.CommentLine(i).Text();
    line.resize(Text60Capacity, ' ');
    WriteText(ed.tk.console, row + i, column + 1, line, box);
  }
}

}  // namespace discorb
