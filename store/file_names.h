// The names of a catalogue's files: the data, index and deleted-CD files in the catalogue's
// directory, and the lyric file of each track in its "lyrics" directory. The editor, the
// upgrade, the sample tool and the maintenance features all name them from here.
#pragma once

#include <string>
#include <string_view>

#include "store/records.h"

namespace discorb {

inline constexpr std::string_view DataFileName = "orb5.dat";
inline constexpr std::string_view IndexFileName = "orb5ndx.dat";
inline constexpr std::string_view DeletedFileName = "deleted.dat";
// Where a new index file is written before it replaces "orb5ndx.dat".
inline constexpr std::string_view TemporaryIndexName = "orb5ndx.tmp";

// "lyrics\" + the code up to its first blank + the track's two-digit number + "." +
// extension, e.g. lyrics\AB1207.lyr.
std::string LyricFileName(int track, const CdCode& code, std::string_view extension);

}  // namespace discorb
