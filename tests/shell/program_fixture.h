// A fresh program for one test: an in-memory file system, a scripted terminal and every
// subsystem's state wired together, exactly as the real entry wires them. Only the shell's
// tests see the whole Program; lower layers take their parts (tests/toolkit/toolkit_parts.h).
#pragma once

#include "shell/program.h"
#include "tests/toolkit/toolkit_parts.h"

namespace discorb {

using ProgramFixture = PartsFixture<Program>;

}  // namespace discorb
