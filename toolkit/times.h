// Track times: seconds shown as MM:SS ("_____" for none), typed as MMSS digit runs.
#pragma once

#include <cstdint>
#include <string>

#include "store/text60.h"

namespace discorb {

using TrackTime = int16_t;

std::string FormatTime(TrackTime seconds);
// Reads the digit run from `start` (1-based); `end` is handed back at the stopping character.
TrackTime ParseTime(const Text60& text, int start, int& end, bool& ok);
bool TimeMatches(TrackTime seconds, char op, TrackTime low, TrackTime high);

}  // namespace discorb
