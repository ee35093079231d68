// What every import fuzz target asks of a source that its parser took: the record made from
// it is one the store can write and read back as made (an artist, a title, and every track
// with a title and no negative time), or it is refused. Anything else aborts.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "import/imported_cd.h"

inline void CheckImportedCd(const discorb::SourceCd& source) {
  discorb::CdRecord cd;
  std::vector<std::string> warnings;
  std::string problem;
  if (!discorb::MakeImportedCd(source, &cd, &warnings, &problem)) return;
  if (cd.Artist.Length == 0 || cd.Title.Length == 0) std::abort();
  if (cd.VariousArtists != (cd.Artist.At(1) == '#')) std::abort();
  if (source.disc_number > 0 && cd.Title.At(cd.Title.Length) != ')') std::abort();
  for (size_t t = 0; t < source.tracks.size(); ++t) {
    if (cd.Tracks[t].Title.Length == 0 || cd.Tracks[t].Length < 0) std::abort();
  }
}
