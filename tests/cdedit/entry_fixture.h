// A fresh program set up as the real one starts (toolkit, colour scheme, store messages,
// catalogue loaded from the in-memory disk), plus the catalogue files written byte by byte
// from plain descriptions (tests/support/file_layouts.h), so that tests can state exactly
// what must end up on the disk.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cdedit/cdedit.h"
#include "console/test_backend.h"
#include "store/store.h"
#include "tests/cdedit/cdedit_parts.h"
#include "tests/support/file_layouts.h"
#include "tests/support/numbered.h"
#include "toolkit/colours.h"
#include "toolkit/messages.h"

namespace discorb {

class CdEntryTest : public ::testing::Test {
 public:
  // The CDs already in the catalogue, in index order, stored one after the other.
  void WriteCatalogue(const std::vector<CdBytes>& cds) {
    const DataFileBytes data = DataFile(cds);
    f.fs.AddFile("orb5.dat", data.bytes);
    f.fs.AddFile("orb5ndx.dat", IndexBytes(2, data.offsets));
  }

  void Start(const std::vector<std::string>& arguments = {}) {
    InitDialogueToolkit(f.program.tk, arguments);
    SelectColourScheme(f.program.tk, f.program.store.ColourSchemeNumber);
    ConnectStoreMessages(f.program.tk);
    LoadCatalogue(f.program.store);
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

  // The current CD holds tracks 1..n, titled T1.. with lengths of 1.. seconds.
  void HoldTracks(int n) {
    for (int t = 1; t <= n; ++t) {
      store().Cd.Track(t).Title = Text60::From(Numbered("T", t));
      store().Cd.Track(t).Length = static_cast<int16_t>(t);
    }
    store().TrackCount = static_cast<int16_t>(n);
  }

  std::string Text(int row, int first, int last) { return f.screen().Text(row, first, last); }
  uint8_t Attribute(int row, int column) { return f.screen().At(row, column).attribute; }
  const ColourScheme& Colours() { return f.program.tk.colours; }
  Store& store() { return f.program.store; }
  CdEdit& ed() { return f.program.cdedit; }

  CdEditFixture f;
};

// Started, with a cleared current CD to fill in directly.
class CurrentCdTest : public CdEntryTest {
 protected:
  void SetUp() override {
    Start();
    ClearCdRecord(store());
  }
};

}  // namespace discorb
