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
#include "tests/cdedit/session.h"
#include "tests/support/file_layouts.h"
#include "tests/support/numbered.h"
#include "toolkit/colours.h"
#include "toolkit/messages.h"

namespace discorb {

// One fresh program; usable on its own for each row of a table of cases.
class CdEntrySession : public BasicSession<CdEditFixture> {
 public:
  void Start(const std::vector<std::string>& arguments = {}) { StartProgram(arguments, false); }

  // The current CD holds tracks 1..n, titled T1.. with lengths of 1.. seconds.
  void HoldTracks(int n) {
    for (int t = 1; t <= n; ++t) {
      store().Cd.Track(t).Title = Text60::From(Numbered("T", t));
      store().Cd.Track(t).Length = static_cast<int16_t>(t);
    }
    store().TrackCount = static_cast<int16_t>(n);
  }
};

class CdEntryTest : public ::testing::Test, public CdEntrySession {};

// Started, with a cleared current CD to fill in directly.
class CurrentCdTest : public CdEntryTest {
 protected:
  void SetUp() override {
    Start();
    ClearCdRecord(store());
  }
};

}  // namespace discorb
