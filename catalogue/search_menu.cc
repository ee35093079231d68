// The search menu: the user picks what to search, types a text (or, for track lengths, a
// length, a range or a bound) and the whole catalogue is scanned in index order. The index
// numbers of the CDs that match go to the match list and MatchKind says what was searched,
// so that the browser shows only those CDs and the CD editor can step between the matching
// tracks. Texts are compared folded (text_folding.h), so that neither letter case nor
// accents count; the search text is folded once for the whole scan. The scan can be cancelled between CDs with Esc or the
// right mouse button, and then leaves no matches.
//
// The records a search reads are visited in the order of their offsets, so that a search of
// a large catalogue is one pass over the data file; the matches are then put in index
// order. The keyboard is looked at before the first CD and then every few CDs, which is
// often enough to answer Esc at once and costs the scan nothing. The texts of tracks that
// lie in the scan's window are first given a quick look (text_prefilter.h), which passes
// over most of them without a compare.
#include "catalogue/search_menu.h"

#include <algorithm>
#include <vector>

#include "store/record_scan.h"

#include "toolkit/field_editors.h"
#include "toolkit/menu_screen.h"
#include "toolkit/messages.h"
#include "toolkit/text_folding.h"
#include "toolkit/text_prefilter.h"
#include "toolkit/times.h"

namespace discorb {

namespace {

constexpr std::string_view SearchMenuTitle = " Search Menu ";
constexpr std::string_view TimePrompt = "Enter time/range. examples: 233, 123-159, >521, <201.";
constexpr int SearchRow = 20;
constexpr int SearchFirstColumn = 10;
constexpr int SearchLastColumn = 69;

bool EditSearchText(Catalogue& c) {
  return EditField(c.tk, c.ed.SearchText, SearchRow, SearchFirstColumn, SearchLastColumn, true)
      .accepted;
}

// Asks for what to look for; false when the user backed out (Esc, or an empty field). A
// length that does not parse is reported and offered again for correction.
bool AskForSearchText(Catalogue& c, SearchField field) {
  if (field != SearchField::TrackLength) {
    ShowMessage(c.tk, "Enter search text.");
    return EditSearchText(c);
  }
  for (;;) {
    ShowMessage(c.tk, TimePrompt);
    if (!EditSearchText(c)) return false;
    ParseTimeSpec(c);
    if (c.ed.TimeOperator != 0) return true;
  }
}

MatchKind KindOf(SearchField field) {
  switch (field) {
    case SearchField::Artist: return MatchKind::ArtistMatch;
    case SearchField::TrackTitle: return MatchKind::TrackTitleMatch;
    case SearchField::TrackLength: return MatchKind::TrackLengthMatch;
    case SearchField::CdTitle:
    case SearchField::Comment: return MatchKind::CdMatch;
  }
  return MatchKind::CdMatch;
}

// How many CDs the scan looks at between two looks at the keyboard.
constexpr int CancelPollInterval = 64;

// A text of a track as the scan saw it, where a quick look may pass over it. Inlined into
// the walk over the tracks: a call per track would cost as much as the look.
[[gnu::always_inline]] inline bool TrackTextContains(const SearchPattern& pattern,
                                                     const TextPrefilter& prefilter,
                                                     const TrackView& track,
                                                     std::string_view text) {
  const size_t readable =
      track.BytesEnd != nullptr ? static_cast<size_t>(track.BytesEnd - text.data()) : 0;
  return ContainsTextIn(pattern, prefilter, text, readable);
}

bool CdMatches(Catalogue& c, RecordScanner& records, SearchField field,
               const SearchPattern& pattern, const TextPrefilter& prefilter, PlacedEntry cd) {
  const int i = cd.number;
  const CdEdit& ed = c.ed;
  switch (field) {
    case SearchField::Artist: {
      const std::string_view artist = c.store.Index.Entry(i).Artist;
      if (ContainsText(pattern, artist)) return true;
      // On a compilation each track names its own artist.
      if (artist != VariousArtistsText) return false;
      return records.AnyTrack(cd.position, [&](const TrackView& t) {
        return TrackTextContains(pattern, prefilter, t, t.Artist);
      });
    }
    case SearchField::CdTitle:
      return ContainsText(pattern, c.store.Index.Entry(i).Title);
    case SearchField::TrackTitle:
      return records.AnyTrack(cd.position, [&](const TrackView& t) __attribute__((always_inline)) {
        return TrackTextContains(pattern, prefilter, t, t.Title);
      });
    case SearchField::TrackLength:
      return records.AnyTrack(cd.position, [&](const TrackView& t) {
        return TimeMatches(t.Length, ed.TimeOperator, ed.TimeLow, ed.TimeHigh);
      });
    case SearchField::Comment: {
      for (std::string_view line : records.At(cd.position).Comment) {
        if (ContainsText(pattern, line)) return true;
      }
      return false;
    }
  }
  return false;
}

}  // namespace

void ParseTimeSpec(Catalogue& c) {
  CdEdit& ed = c.ed;
  const Text60& text = ed.SearchText;
  ed.TimeOperator = 0;
  int end = 1;
  bool valid = false;
  const char first = text.Length > 0 ? text.At(1) : ' ';
  if (first == '<' || first == '>') {
    ed.TimeLow = ParseTime(text, 2, end, valid);
    if (valid) ed.TimeOperator = first;
  } else {
    ed.TimeLow = ParseTime(text, 1, end, valid);
    if (valid) {
      const bool range = end <= text.Length && text.At(end) == '-';
      if (!range) {
        ed.TimeOperator = '=';
      } else {
        int high_end = end + 1;
        const TrackTime high = ParseTime(text, end + 1, high_end, valid);
        if (valid) {
          ed.TimeHigh = high;
          ed.TimeOperator = '-';
        }
      }
    }
  }
  if (ed.TimeOperator == 0) {
    Beep(c.tk);
    ShowMessage(c.tk, "Invalid time specification. Press any key to continue.");
    WaitForKey(c.tk);
  }
}

bool CdMatches(Catalogue& c, SearchField field, const SearchPattern& pattern, int i) {
  RecordScanner records(c.store, c.store.DataFileHandle);
  return CdMatches(c, records, field, pattern, TextPrefilter(pattern),
                   {c.store.Index.Position(i), i});
}

bool ScanCatalogue(Catalogue& c, SearchField field) {
  MatchList& matches = c.store.Matches;
  matches.Clear();
  c.ed.MatchKind = KindOf(field);
  const SearchPattern pattern(c.ed.SearchText);
  const TextPrefilter prefilter(pattern);
  RecordScanner records(c.store, c.store.DataFileHandle);
  std::vector<PlacedEntry> places;
  const CatalogueIndex& index = c.store.Index;
  if (index.IndexCount > 0 && records.HoldWholeFile(record_scan::WholeFileBytes)) {
    // Every record is held: they are visited in index order, and the offsets need no sort.
    places.resize(static_cast<size_t>(index.IndexCount));
    for (int i = 1; i <= index.IndexCount; ++i) {
      places[static_cast<size_t>(i - 1)] = {index.Position(i), i};
    }
  } else {
    places = PlacesInOffsetOrder(index);
  }
  std::vector<int> found;
  int looked_at = 0;
  for (const PlacedEntry cd : places) {
    if (looked_at++ % CancelPollInterval == 0 && CancelRequested(c.tk)) {
      c.ed.MatchKind = MatchKind::AllCds;
      return false;
    }
    if (CdMatches(c, records, field, pattern, prefilter, cd)) found.push_back(cd.number);
  }
  std::sort(found.begin(), found.end());
  for (int i : found) matches.Add(i);
  return true;
}

namespace {

// Asks what to look for in `field` and scans the catalogue; true when CDs were found.
bool SearchFor(Catalogue& c, SearchField field) {
  CdEdit& ed = c.ed;
  const MatchList& matches = c.store.Matches;
  ed.MatchKind = MatchKind::CdMatch;
  ClearText(ed.SearchText);
  ClearTextRow(c.tk, SearchRow);
  if (!AskForSearchText(c, field)) return false;

  ShowMessage(c.tk, "Searching cds ... Press Esc to cancel.");
  if (!ScanCatalogue(c, field)) return false;
  if (matches.MatchCount > 0) return true;
  Beep(c.tk);
  ShowMessage(c.tk, "No matches found. Press any key to continue.");
  WaitForKey(c.tk);
  return false;
}

template <SearchField Field>
bool Search(Catalogue& c) {
  return SearchFor(c, Field);
}

const MenuTable<Catalogue> SearchMenuTable = {{
    {" Return to Main Menu",
     [](Catalogue& c) {
       c.ed.MatchKind = MatchKind::AllCds;
       return false;
     }},
    {" Name of Artist     ", Search<SearchField::Artist>},
    {" Cd Title           ", Search<SearchField::CdTitle>},
    {" Track Title        ", Search<SearchField::TrackTitle>},
    {" Track Length       ", Search<SearchField::TrackLength>},
    {" Comment Field      ", Search<SearchField::Comment>},
}};

}  // namespace

bool SearchMenu(Catalogue& c) {
  c.store.Matches.Clear();
  if (IndexIsEmpty(c.store)) return false;
  return RunMenuChoice(c.tk, SearchMenuTitle, SearchMenuTable, c.search_selection, c);
}

}  // namespace discorb
