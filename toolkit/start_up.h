// The start of a run of discorb, in the order the program comes up, for the program and for
// every test that starts screens as the program does: the mouse looked for, the DOS version,
// the dialogue toolkit (whose "-l" makes the store read-only); then, once the catalogue is
// open, its stored colour scheme.
#pragma once

#include <string>
#include <vector>

#include "store/store.h"
#include "toolkit/toolkit.h"

namespace discorb {

// Everything before the catalogue is opened. `arguments` excludes argv[0]; without
// `look_for_mouse` the mouse stays absent (a test that wants none).
void StartUp(Toolkit& tk, Store& store, const std::vector<std::string>& arguments,
             bool look_for_mouse = true);
// The catalogue's colour scheme in force, and in the index header the next index write
// puts on the disk; the text cursor hidden until a field wants it.
void ApplyStoredScheme(Toolkit& tk, Store& store);

}  // namespace discorb
