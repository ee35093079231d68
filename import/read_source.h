// Telling the kinds of source apart and reading one: a drive or a disc image (.bin, .toc,
// .nrg, or a CUE sheet whose FILE is BINARY) goes to the disc reader; a CUE sheet of a rip
// to libcue; an xmcd file to its parser. The kind is told by the file's type, its name's
// extension and, for text files, its contents.
#pragma once

#include <string>

#include "import/disc_drive.h"
#include "import/source_cd.h"

namespace discorb {

// Text sources larger than this are not CUE sheets or xmcd files.
constexpr size_t MostSourceTextBytes = 1 << 20;

// False with *problem set (a reason, without the source's name) when the source cannot be
// read or is damaged.
bool ReadSource(const std::string& path, DiscDrive& drive, SourceCd* cd, std::string* problem);

}  // namespace discorb
