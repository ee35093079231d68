// A CD as a source describes it, before it becomes a catalogue record: the names as the
// source spells them (UTF-8) and each track's length in CD frames (75 to the second), or
// unknown. Every reader (CUE sheet, xmcd file, disc or image) fills one of these; making the
// catalogue record from it (imported_cd.h) is the same for all of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace discorb {

constexpr int64_t FramesPerSecond = 75;
constexpr int64_t UnknownLength = -1;

struct SourceTrack {
  std::string title;
  std::string performer;  // empty: the disc's
  int64_t frames = UnknownLength;
  std::string lyrics;     // the track's lyrics, when the source carries them
};

// What a source tells of the release besides its tracks. The comment lines hold it in one
// order for every kind of source (imported_cd.h).
struct SourceRelease {
  std::string year;
  std::string genre;
  std::string label;
  std::string catalogue_number;
  std::string comment;  // free text, such as a CUE sheet's REM COMMENT or xmcd's EXTD
};

struct SourceCd {
  std::string performer;
  std::string title;
  bool compilation = false;  // the source marks it so, whatever its performers
  int disc_number = 0;       // one disc of several: its title is followed by "(DISC n)"
  std::vector<SourceTrack> tracks;
  SourceRelease release;
  std::vector<std::string> warnings;  // what the reader could not tell
};

// The bytes of a text file as UTF-8: kept when they are UTF-8 already (a byte order mark
// dropped), otherwise read as ISO 8859-1, the older character set of such files.
std::string TextAsUtf8(std::string bytes);

}  // namespace discorb
