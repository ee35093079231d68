// discorb-upgrade: converts a catalogue kept in the version-4 layout ("cd-index.dat" and
// "discorb.dat") into the current layout ("orb5ndx.dat" and "orb5.dat") in the current
// directory, writing its progress and result as standard-output lines.
//
// Only the CDs that the old index names are converted, in the old index's order, so the new
// data file holds no dead space. The old files are only read. The new files are built beside
// the catalogue and take their real names only once both are complete and on the disk,
// through the same guarded swap as Optimize's, so a failure or a kill at any point leaves a
// whole catalogue: the one there before, or the new one. The catalogue's lock is held for
// the whole run. A catalogue already there is replaced only when the user asks for it, and
// its files are then kept under numbered names; "deleted.dat" (offsets into the data file
// replaced) is removed.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "dosfiles/file_services.h"

namespace discorb {

inline constexpr std::string_view OldIndexFileName = "cd-index.dat";
inline constexpr std::string_view OldDataFileName = "discorb.dat";

// The upgrade keeps every offset of the old index, up to what an index file can count.
constexpr int UpgradeCapacity = 32767;

namespace UpgradeMessage {
inline constexpr std::string_view Banner = "Discorb data file Upgrade utility.";
inline constexpr std::string_view BadIndex = "Missing of corrupt index file.";
inline constexpr std::string_view CannotCreate = "Cannot create new data file.";
inline constexpr std::string_view CannotOpenOld = "Error opening old data file.";
inline constexpr std::string_view CannotReadOld = "Error reading old data file.";
inline constexpr std::string_view Upgrading = "Upgrading data file to v5.00 format.";
inline constexpr std::string_view CannotWriteData = "Cannot write new data file.";
inline constexpr std::string_view CannotWriteIndex = "Cannot write new index file.";
inline constexpr std::string_view CannotReplace = "Cannot put the new catalogue in place.";
inline constexpr std::string_view CannotRemoveDeleted =
    "Cannot remove deleted.dat; remove it before undeleting cds.";
inline constexpr std::string_view Complete = "Upgrade complete";
// Said after more than 75 CDs were converted: discorb opens them all (its default capacity
// is 75).
std::array<std::string, 2> LargeCatalogue(size_t cds);
}  // namespace UpgradeMessage

struct UpgradeOptions {
  // Replace a catalogue that holds CDs (its files are kept under numbered names).
  bool replace = false;
};

// Runs the whole conversion; returns the exit status (0 after "Upgrade complete", 1 after
// any failure message). Progress and the failures of the conversion are standard-output
// lines on `console`; a refusal to touch the catalogue there (it is in use, or it holds CDs
// and `options` do not say to replace it) goes to `err`.
int UpgradeCatalogue(FileServices& files, Console& console, const UpgradeOptions& options,
                     std::ostream& err);

}  // namespace discorb
