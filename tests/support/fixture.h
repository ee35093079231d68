// A fresh program for one test: an in-memory file system, a scripted terminal and every
// subsystem's state wired together, exactly as the real entry wires them.
#pragma once

#include "console/test_backend.h"
#include "dosfiles/memory_file_system.h"
#include "shell/program.h"

namespace discorb {

struct ProgramFixture {
  MemoryFileSystem fs;
  TestBackend terminal;
  Program program{fs, terminal};

  Screen& screen() { return program.console.screen; }
  std::string Row(int row) { return program.console.screen.RowText(row); }
};

}  // namespace discorb
