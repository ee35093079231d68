// discorb-upgrade: converts a catalogue kept in the version-4 layout ("cd-index.dat" and
// "discorb.dat") into the current layout ("orb5ndx.dat" and "orb5.dat") in the current
// directory, writing its progress and result as standard-output lines.
//
// Only the CDs that the old index names are converted, in the old index's order, so the new
// data file holds no dead space. The old files are only read. The new files are built under
// temporary names and take their real names only once both are complete and on the disk, so
// a failure at any point leaves an existing catalogue exactly as it was. Once a data file
// has been replaced, "deleted.dat" (offsets into the file replaced) is removed.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "dosfiles/file_services.h"

namespace discorb {

inline constexpr std::string_view OldIndexFileName = "cd-index.dat";
inline constexpr std::string_view OldDataFileName = "discorb.dat";
// The new files while they are being written; never left behind.
inline constexpr std::string_view UpgradeDataTempName = "orb5.upg";
inline constexpr std::string_view UpgradeIndexTempName = "orb5ndx.upg";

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
inline constexpr std::string_view CannotRemoveDeleted =
    "Cannot remove deleted.dat; remove it before undeleting cds.";
inline constexpr std::string_view Complete = "Upgrade complete";
// Said after more than 75 CDs were converted: discorb opens them all (its default capacity
// is 75).
std::array<std::string, 2> LargeCatalogue(size_t cds);
}  // namespace UpgradeMessage

// Runs the whole conversion; returns the exit status (0 after "Upgrade complete", 1 after
// any failure message).
int UpgradeCatalogue(FileServices& files, Console& console);

}  // namespace discorb
