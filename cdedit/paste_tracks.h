// Lines shared by the pasted tracks and the full catalogue report.
#pragma once

#include <string>

#include "store/records.h"

namespace discorb {

// On a compilation, the line under a track: "         By: " and the track's artist, or
// "NONE SPECIFIED" when it has none.
std::string TrackArtistLine(const TrackRecord& track);

}  // namespace discorb
