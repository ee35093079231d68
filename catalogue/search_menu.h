// The search's own pieces: the length specification parser and the test of one CD.
#pragma once

#include "catalogue/catalogue.h"
#include "toolkit/text_folding.h"

namespace discorb {

// What the search looks at: the items of the search menu.
enum class SearchField : int16_t {
  Artist = 2,
  CdTitle = 3,
  TrackTitle = 4,
  TrackLength = 5,
  Comment = 6,
};

// Reads SearchText as a length specification ("233", "123-159", ">521", "<201") into
// TimeOperator, TimeLow and TimeHigh. An invalid text leaves TimeOperator 0 and is
// reported on the message line (bell, message, a key).
void ParseTimeSpec(Catalogue& c);

// Whether CD i of the index matches the search criteria for `field`, the texts compared
// with `pattern` (SearchText, folded). The track and comment fields read the CD's record
// (which may overwrite the current CD).
bool CdMatches(Catalogue& c, SearchField field, const SearchPattern& pattern, int i);

// The scan: every CD of the index (in the order of their records in the data file), the
// matches into the match list in index order and MatchKind set for `field`. Esc or the right
// button, looked for before the first CD and then every 64 CDs, cancels it: no matches,
// MatchKind AllCds, and false.
bool ScanCatalogue(Catalogue& c, SearchField field);

}  // namespace discorb
