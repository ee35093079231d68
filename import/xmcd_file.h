// freedb/xmcd files: the plain-text disc descriptions of the freedb database. The comment
// block gives the frame offset of every track and the disc length in seconds; the keyword
// lines give DTITLE ("artist / title"), DYEAR, DGENRE, EXTD and TTITLEn (values of a keyword
// that repeats are joined). On a various-artists disc the track titles are "artist /
// title" as well.
#pragma once

#include <string>
#include <string_view>

#include "import/source_cd.h"

namespace discorb {

// True when the text looks like an xmcd file (its signature or a DTITLE line).
bool LooksLikeXmcd(std::string_view text);

// Parses an xmcd file (UTF-8). False with *problem set when the file is damaged: no
// titles, offsets out of order or past the disc's end, titles for tracks the offsets do not
// list, a keyword line without "=".
bool ParseXmcd(std::string_view text, SourceCd* cd, std::string* problem);

}  // namespace discorb
