// The text file viewer: any text file, 23 lines a page, read one block at a time.
#pragma once

#include <string_view>

#include "toolkit/toolkit.h"

namespace discorb {

void ViewTextFile(Toolkit& tk, std::string_view file_name);
// The user manual: "orbb.doc" in the current directory, else the installed copy.
void ViewUserManual(Toolkit& tk);

}  // namespace discorb
