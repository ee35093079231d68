// Stepping from match to match. After a search for a track title, a track length or an
// artist (on a compilation) F2 and F3 move the cursor to the next or previous track of the
// CD that matches; past the last or first one they ask the browser for the neighbouring CD
// (MoveRequest +1 or -1), whose editor goes on from its first or last match. With no track
// search in force nothing matches, so F2 and F3 step from CD to CD. Texts are compared as the
// search compared them, folded (text_folding.h).
#include "cdedit/editor_state.h"
#include "toolkit/text_folding.h"
#include "toolkit/times.h"

namespace discorb {

namespace {

bool TrackMatches(const CdEdit& ed, const SearchPattern& pattern, int track) {
  const TrackRecord& t = ed.store.Cd.Track(track);
  switch (ed.MatchKind) {
    case MatchKind::TrackTitleMatch:
      return ContainsText(pattern, t.Title);
    case MatchKind::TrackLengthMatch:
      return TimeMatches(t.Length, ed.TimeOperator, ed.TimeLow, ed.TimeHigh);
    case MatchKind::ArtistMatch:
      return ed.store.Cd.VariousArtists && ContainsText(pattern, t.Artist);
    case MatchKind::AllCds:
    case MatchKind::CdMatch:
      return false;
  }
  return false;
}

void PlaceCursorOn(EditorState& s, int track) {
  s.CurrentTrack = static_cast<int16_t>(track);
  s.PageNumber = static_cast<int16_t>((track - 1) / CdScreen::TracksPerPage);
  s.CursorRow = static_cast<int16_t>(CdScreen::TrackRow(track));
}

}  // namespace

void FindNextMatchingTrack(EditorState& s) {
  s.MoveRequest = 0;
  const int first = s.CurrentTrack < 1 ? 1 : s.CurrentTrack;
  const SearchPattern pattern(s.ed.SearchText);
  for (int t = first; t <= s.ed.store.TrackCount; ++t) {
    if (TrackMatches(s.ed, pattern, t)) {
      PlaceCursorOn(s, t);
      return;
    }
  }
  s.MoveRequest = 1;
}

void FindPreviousMatchingTrack(EditorState& s) {
  s.MoveRequest = 0;
  const int first = s.CurrentTrack > s.ed.store.TrackCount ? s.ed.store.TrackCount : s.CurrentTrack;
  const SearchPattern pattern(s.ed.SearchText);
  for (int t = first; t >= 1; --t) {
    if (TrackMatches(s.ed, pattern, t)) {
      PlaceCursorOn(s, t);
      return;
    }
  }
  s.MoveRequest = -1;
}

}  // namespace discorb
