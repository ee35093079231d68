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

// Optimize: the backups it keeps, the new files it builds beside the old ones, and the
// marker that says the new files are complete (store/optimize_files.h).
inline constexpr std::string_view DataBackupName = "orb5.bak";
inline constexpr std::string_view IndexBackupName = "orb5ndx.bak";
inline constexpr std::string_view NewDataFileName = "orb5.new";
inline constexpr std::string_view NewIndexFileName = "orb5ndx.new";
inline constexpr std::string_view OptimizeMarkerName = "orb5.opt";
// Merge: another catalogue's index and data file, only read.
inline constexpr std::string_view MergeIndexFileName = "orb5ndx.mrg";
inline constexpr std::string_view MergeDataFileName = "orb5.mrg";

// "lyrics\" + the code up to its first blank + the track's two-digit number + "." +
// extension, e.g. lyrics\AB1207.lyr.
std::string LyricFileName(int track, const CdCode& code, std::string_view extension);

}  // namespace discorb
