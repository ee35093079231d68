// The text file viewer: any text file, 23 lines a page, read one block at a time.
#pragma once

#include <string_view>

#include "toolkit/toolkit.h"

namespace discorb {

struct ViewerState;

void ViewTextFile(Toolkit& tk, std::string_view file_name);
// The same with a viewing state prepared by the caller (viewer_blocks.h), e.g. with a
// smaller block table.
void ViewTextFile(ViewerState& viewer, std::string_view file_name);
// The user manual: "orbb.doc" in the current directory, else the installed copy.
void ViewUserManual(Toolkit& tk);

}  // namespace discorb
