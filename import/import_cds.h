// Adding imported CDs to a catalogue, through the catalogue store exactly as discorb adds a
// typed one: the catalogue is opened (taking the single-writer lock), each record appended
// and flushed, its entry added to the index, the index put back in its order and the index
// file replaced. Tracks that come with lyrics get their lyric files, written before the
// records. Either every CD of a run is added or none: every refusal comes before the first
// write, and a failed write removes the lyric files written, cuts the data file back to its
// old length and leaves the old index file in place. A CD the catalogue already holds (the
// same artist, title and track titles) is passed over unless duplicates are allowed, so that
// importing the same sources again adds nothing.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "store/store.h"

namespace discorb {

// Exit statuses of discorb-import.
constexpr int ImportOk = 0;
constexpr int ImportFailed = 1;   // a refusal or a failure; nothing was added
constexpr int ImportUsage = 2;    // bad arguments
constexpr int ImportLocked = 3;   // another discorb is changing the catalogue

struct ImportedCd {
  std::string source;  // as named on the command line
  CdRecord cd;         // Code is the one to use when code_given, else made here
  int16_t track_count = 0;
  std::vector<std::string> lyrics;  // each track's lyrics (UTF-8), empty for none
};

// The CD that an imported CD repeats: one of the catalogue, or an earlier CD of the same
// run, which is added before it.
struct Twin {
  bool in_catalogue = false;
  CdCode code = BlankCode;  // of the catalogue's CD
  int earlier = -1;         // position in the run, or -1
  bool Found() const { return in_catalogue || earlier >= 0; }
};

struct ImportOptions {
  bool dry_run = false;
  bool code_given = false;  // every CD's code is its own (--code)
  bool allow_duplicates = false;  // add CDs the catalogue already holds (--allow-duplicates)
  std::string dir = ".";    // the catalogue's directory, for messages
};

// Adds the CDs to the catalogue of `store` (whose file system is in the catalogue's
// directory). Reports on `out` (what was added, or with dry_run what would be stored) and
// `err` (why nothing was); returns the exit status. A CD passed over as a duplicate is
// reported on `out` with the code of the CD it matched; it is no failure.
int ImportCds(Store& store, std::vector<ImportedCd>& cds, const ImportOptions& options,
              std::ostream& out, std::ostream& err);

// Whether two CDs count as the same for an import: artist, title and every track title
// alike (times, codes and comments may differ: another rip or source of the same disc).
bool SameImportedCd(const CdRecord& a, int a_tracks, const CdRecord& b, int b_tracks);

// The CD as it would be stored, for --dry-run, in UTF-8.
void DescribeCd(const ImportedCd& cd, std::ostream& out);

}  // namespace discorb
