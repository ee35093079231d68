// What stands under the catalogue's names ("orb5.dat", "orb5ndx.dat") before an upgrade, so
// that an upgrade run a second time cannot replace a catalogue in use without being told to,
// and can say how many CDs it holds. An empty data file (what a first start of discorb
// creates) without an index, or with an index that holds no offset, is no catalogue.
#pragma once

#include "dosfiles/file_services.h"
#include "store/file_swap.h"

namespace discorb {

struct ExistingCatalogue {
  bool data_file = false;   // "orb5.dat" is there
  bool index_file = false;  // "orb5ndx.dat" is there
  // "orb5.dat" holds something, or "orb5ndx.dat" holds an offset.
  bool holds_cds = false;
  // The CDs the index holds; without a readable index or without an offset in it, the
  // records an index rebuild of the data file would find.
  int cds = 0;
};

// Looks at the files only (for reading); the caller holds the catalogue's lock.
ExistingCatalogue LookAtExistingCatalogue(FileServices& files);

// The first pair of numbered names (orb5.001 and orb5ndx.001, then 002, ...) neither of
// which exists; false when all are taken.
bool FreeKeptNames(FileServices& files, KeptNames* kept);

}  // namespace discorb
