// Track times: seconds shown as MM:SS ("_____" for none), typed as MMSS digit runs.
#pragma once

#include <cstdint>
#include <string>

#include "store/text60.h"

namespace discorb {

using TrackTime = int16_t;

// 100 minutes: from here on a time is shown as hours and minutes.
constexpr int LongTime = 100 * 60;
// Always five characters: "_____" for none, "MM:SS" below 100 minutes, "HHhMM" from there on
// (a time is the stored 16 bits without a sign, so up to 18h12).
std::string FormatTime(TrackTime seconds);
// Reads the digit run from `start` (1-based); `end` is handed back at the stopping character.
TrackTime ParseTime(const Text60& text, int start, int& end, bool& ok);
bool TimeMatches(TrackTime seconds, char op, TrackTime low, TrackTime high);

}  // namespace discorb
