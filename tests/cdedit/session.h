// What every test that drives screens over a fresh program shares, whatever layer's fixture
// it runs on (CdEditFixture, CatalogueFixture, ProgramFixture: they have the same shape):
// catalogue files written byte by byte from plain descriptions, the start-up the real
// program makes, typing into fields, and looking at the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cdedit/cdedit.h"
#include "console/console.h"
#include "console/test_backend.h"
#include "store/store.h"
#include "tests/support/file_layouts.h"
#include "toolkit/colours.h"
#include "toolkit/messages.h"
#include "toolkit/start_up.h"

namespace discorb {

template <typename Fixture>
class BasicSession {
 public:
  // The CDs already in the catalogue, in index order, stored one after the other.
  void WriteCatalogue(const std::vector<CdBytes>& cds) {
    const DataFileBytes data = DataFile(cds);
    f.fs.AddFile("orb5.dat", data.bytes);
    f.fs.AddFile("orb5ndx.dat", IndexBytes(2, data.offsets));
  }
  // Set up as the real program starts (StartUp), the catalogue loaded and its colour scheme
  // applied; with `mouse` the mouse is looked for, as the program's start does.
  void StartProgram(const std::vector<std::string>& arguments, bool mouse) {
    StartUp(f.program.tk, f.program.store, arguments, mouse);
    LoadCatalogue(f.program.store);
    ApplyStoredScheme(f.program.tk, f.program.store);
  }
  // Types a field's text and ends it with Enter.
  void Enter(std::string_view text = "") {
    f.terminal.Type(text);
    f.terminal.Press(Key::Enter, '\r');
  }
  void Esc() { f.terminal.Press(Key::Esc, 0x1B); }
  // Runs the dialogue until it waits for a key the script does not hold, so that the
  // screen can be looked at in the middle of it.
  template <typename Dialogue>
  void RunUntilWaiting(Dialogue dialogue) {
    EXPECT_THROW(dialogue(f.program.cdedit), TestScriptRanDry);
  }

  std::string Text(int row, int first, int last) { return f.screen().Text(row, first, last); }
  uint8_t Attribute(int row, int column) { return f.screen().At(row, column).attribute; }
  const ColourScheme& Colours() { return f.program.tk.colours; }
  Store& store() { return f.program.store; }
  CdEdit& ed() { return f.program.cdedit; }

  Fixture f;
};

}  // namespace discorb
