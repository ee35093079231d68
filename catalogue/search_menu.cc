// The search menu: the user picks what to search, types a text (or, for track lengths, a
// length, a range or a bound) and the whole catalogue is scanned in index order. The index
// numbers of the CDs that match go to the match list and MatchKind says what was searched,
// so that the browser shows only those CDs and the CD editor can step between the matching
// tracks. Texts are compared exactly; since everything stored and typed is in capitals the
// search is case-blind for the user. The scan can be cancelled between CDs with Esc or the
// right mouse button, and then leaves no matches.
//
// The records a search reads are visited in the order of their offsets, so that a search of
// a large catalogue is one pass over the data file; the matches are then put in index
// order. The keyboard is looked at before the first CD and then every few CDs, which is
// often enough to answer Esc at once and costs the scan nothing.
#include "catalogue/search_menu.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "store/record_scan.h"

#include "toolkit/field_editors.h"
#include "toolkit/menu_screen.h"
#include "toolkit/messages.h"
#include "toolkit/text_utils.h"
#include "toolkit/times.h"

namespace discorb {

namespace {

constexpr std::string_view SearchMenuTitle = " Search Menu ";
const MenuItems SearchMenuItems = {
    " Return to Main Menu", " Name of Artist     ", " Cd Title           ",
    " Track Title        ", " Track Length       ", " Comment Field      ",
};
constexpr std::string_view TimePrompt = "Enter time/range. examples: 233, 123-159, >521, <201.";
constexpr int SearchRow = 20;
constexpr int SearchFirstColumn = 10;
constexpr int SearchLastColumn = 69;

void EditSearchText(Catalogue& c) {
  EditField(c.tk, c.ed.SearchText, SearchRow, SearchFirstColumn, SearchLastColumn, true,
            c.tk.FieldAccepted);
}

// Asks for what to look for; false when the user backed out (Esc, or an empty field). A
// length that does not parse is reported and offered again for correction.
bool AskForSearchText(Catalogue& c, SearchField field) {
  if (field != SearchField::TrackLength) {
    ShowMessage(c.tk, "Enter search text.");
    EditSearchText(c);
    return c.tk.FieldAccepted;
  }
  for (;;) {
    ShowMessage(c.tk, TimePrompt);
    EditSearchText(c);
    if (!c.tk.FieldAccepted) return false;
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

// Reads CD i and tells whether any of its tracks passes `test`; the first hit decides.
template <typename Test>
bool AnyTrack(Catalogue& c, RecordScanner& records, int i, Test test) {
  return records.AnyTrack(c.store.Index.Position(i), test);
}

bool CdMatches(Catalogue& c, RecordScanner& records, SearchField field, int i) {
  const CdEdit& ed = c.ed;
  const Text60& pattern = ed.SearchText;
  const IndexEntry& entry = c.store.Index.Entry(i);
  switch (field) {
    case SearchField::Artist:
      if (ContainsText(pattern, entry.Artist)) return true;
      // On a compilation each track names its own artist.
      if (entry.Artist != VariousArtistsText) return false;
      return AnyTrack(c, records, i,
                      [&](const TrackView& t) { return ContainsText(pattern, t.Artist); });
    case SearchField::CdTitle:
      return ContainsText(pattern, entry.Title);
    case SearchField::TrackTitle:
      return AnyTrack(c, records, i,
                      [&](const TrackView& t) { return ContainsText(pattern, t.Title); });
    case SearchField::TrackLength:
      return AnyTrack(c, records, i, [&](const TrackView& t) {
        return TimeMatches(t.Length, ed.TimeOperator, ed.TimeLow, ed.TimeHigh);
      });
    case SearchField::Comment: {
      const RecordView& cd = records.At(c.store.Index.Position(i));
      for (std::string_view line : cd.Comment) {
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
    WaitForKey(c.tk, c.tk.LastKey);
  }
}

bool CdMatches(Catalogue& c, SearchField field, int i) {
  RecordScanner records(c.store, c.store.DataFileHandle);
  return CdMatches(c, records, field, i);
}

bool ScanCatalogue(Catalogue& c, SearchField field) {
  MatchList& matches = c.store.Matches;
  matches.Clear();
  c.ed.MatchKind = KindOf(field);
  RecordScanner records(c.store, c.store.DataFileHandle);
  std::vector<int> found;
  int looked_at = 0;
  for (int i : InOffsetOrder(c.store.Index)) {
    if (looked_at++ % CancelPollInterval == 0 && CancelRequested(c.tk)) {
      c.ed.MatchKind = MatchKind::AllCds;
      return false;
    }
    if (CdMatches(c, records, field, i)) found.push_back(i);
  }
  std::sort(found.begin(), found.end());
  for (int i : found) matches.Add(i);
  return true;
}

void SearchMenu(Catalogue& c) {
  Store& store = c.store;
  MatchList& matches = store.Matches;
  CdEdit& ed = c.ed;
  matches.Clear();
  if (IndexIsEmpty(store)) return;
  MenuScreen(c.tk, SearchMenuTitle, SearchMenuItems, c.search_selection);
  if (c.search_selection < 2 || c.search_selection > 6) {
    ed.MatchKind = MatchKind::AllCds;
    return;
  }
  const auto field = static_cast<SearchField>(c.search_selection);
  ed.MatchKind = MatchKind::CdMatch;
  ClearText(ed.SearchText);
  ClearTextRow(c.tk, SearchRow);
  if (!AskForSearchText(c, field)) return;

  ShowMessage(c.tk, "Searching cds ... Press Esc to cancel.");
  if (!ScanCatalogue(c, field)) return;
  if (matches.MatchCount == 0) {
    Beep(c.tk);
    ShowMessage(c.tk, "No matches found. Press any key to continue.");
    WaitForKey(c.tk, c.tk.LastKey);
  }
}

}  // namespace discorb
