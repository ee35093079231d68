// The CDs of the sample catalogues: plausible artists, titles, tracks and comments in
// capitals, as discorb stores them, made deterministically from a seed and a CD number so
// that tests can rebuild any CD the generator wrote.
//
// CD numbers 0 .. cds-1 are the CDs of the index; higher numbers are CDs that were deleted.
// Codes are unique (letters from the artist, then the CD number: two letters, or one for a
// number of five digits), and some CDs have none.
#pragma once

#include <cstdint>
#include <string>

#include "store/records.h"

namespace discorb {

struct SampleOptions {
  int cds = 40;          // CDs in the index
  uint64_t seed = 1;
  bool full = false;     // every CD has 99 tracks
  int tracks = 0;        // every CD has this many tracks (1..99); 0: some of each
};

// A small deterministic generator (SplitMix64), the same on every platform and library.
class SampleRandom {
 public:
  explicit SampleRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // 0 .. bound-1 (bound > 0).
  int Below(int bound) { return static_cast<int>(Next() % static_cast<uint64_t>(bound)); }
  // True with a chance of one in `n`.
  bool OneIn(int n) { return Below(n) == 0; }

 private:
  uint64_t state_;
};

// CD `number` of the sample with these options. Lyrics flags are set on some tracks of CDs
// that have a code, among the first hundred (the generator writes their lyric files).
void MakeSampleCd(const SampleOptions& options, int number, CdRecord& cd);
// The copy this CD had before its last change, when it was changed (a dead record in the
// data file); false when the CD was never changed.
bool MakeOlderCopy(const SampleOptions& options, int number, CdRecord& cd);
// The number of deleted CDs that go with `cds` CDs in the index.
int SampleDeletedCount(int cds);

// The tracks in use (1..TrackCount, without gaps).
int CountTracks(const CdRecord& cd);

}  // namespace discorb
