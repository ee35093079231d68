// The state objects a layer's tests work on, wired as Program wires them, over an in-memory
// file system and a scripted terminal. Each layer's tests take the parts up to their own
// layer (a test sees no layer above its own): ToolkitParts here, CdEditParts
// (tests/cdedit/cdedit_parts.h), CatalogueParts (tests/catalogue/catalogue_parts.h), the
// whole Program (tests/shell/program_fixture.h).
#pragma once

#include <string>

#include "console/console.h"
#include "console/test_backend.h"
#include "dosfiles/file_services.h"
#include "dosfiles/memory_file_system.h"
#include "store/store.h"
#include "toolkit/messages.h"
#include "toolkit/recording_printer.h"
#include "toolkit/toolkit.h"

namespace discorb {

// A fresh set of parts for one test; `program` holds them.
template <typename Parts>
struct PartsFixture {
  MemoryFileSystem fs;
  TestBackend terminal;
  Parts program{fs, terminal};

  Screen& screen() { return program.console.screen; }
  std::string Row(int row) { return program.console.screen.RowText(row); }
};

struct ToolkitParts {
  ToolkitParts(FileSystem& fs, TerminalBackend& terminal) : files(fs), console(terminal) {
    store.ui = &store_messages;
    tk.printer = &printer;
  }
  FileServices files;
  Console console;
  Store store{files};
  Toolkit tk{console, files};
  MessageLineStoreUi store_messages{tk};
  // What the parts print is recorded, never sent anywhere.
  RecordingPrinter printer;
};

using ToolkitFixture = PartsFixture<ToolkitParts>;

}  // namespace discorb
