// CUE sheets, read with libcue: the disc's PERFORMER and TITLE, each track's TITLE and
// PERFORMER, the disc's REM DATE, REM GENRE and REM COMMENT, and the INDEX 01 position of
// each track in its audio file. A track lasts to the next track's INDEX 01 in the same
// file; the last track of a file lasts to the end of that file's audio.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/source_cd.h"

namespace discorb {

// The audio length (frames) of a file that a sheet names, as its FILE line spells it;
// nothing when it is not known.
using AudioFrames = std::function<std::optional<int64_t>(const std::string& file_name)>;

// True when a FILE line of the sheet names a BINARY or MOTOROLA file: the sheet is then a
// disc image (read through the disc reader), not the sheet of a rip.
bool CueNamesDiscImage(std::string_view text);

// The names of the files that the sheet's FILE lines name, as they spell them.
std::vector<std::string> CueFileNames(std::string_view text);

// Parses a CUE sheet (UTF-8). False with *problem set when libcue cannot read it or its
// positions run backwards.
bool ParseCueSheet(std::string_view text, const AudioFrames& audio_frames, SourceCd* cd,
                   std::string* problem);

}  // namespace discorb
