// A fresh program set up as the real one starts (toolkit, colour scheme, store messages,
// catalogue loaded from the in-memory disk), plus the catalogue files written byte by byte
// from plain descriptions, so that tests can state exactly what must end up on the disk.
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
#include "tests/support/fixture.h"
#include "tests/support/numbered.h"
#include "toolkit/colours.h"
#include "toolkit/messages.h"

namespace discorb {

struct TrackBytes {
  int seconds = 0;
  std::string title;
  std::string artist;  // written only on a compilation
  bool lyrics = false;
};

struct CdBytes {
  std::string artist;
  std::string title;
  std::string code = "      ";
  std::vector<TrackBytes> tracks;
  std::array<std::string, 5> comment;
  // The time kept in the first free slot, written into the terminator.
  int terminator_seconds = 0;
};

inline std::string Le16(int value) {
  const auto v = static_cast<uint16_t>(value);
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline std::string Le32(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
          static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

inline std::string Counted(std::string_view text) {
  return std::string(1, static_cast<char>(text.size())) + std::string(text);
}

// One CD record as the data file holds it.
inline std::string RecordBytes(const CdBytes& cd) {
  const bool compilation = !cd.artist.empty() && cd.artist[0] == '#';
  std::string out = Counted(cd.artist) + Counted(cd.title) + cd.code;
  for (const TrackBytes& t : cd.tracks) {
    out += Le16(t.seconds) + Counted(t.title);
    if (compilation) out += Counted(t.artist);
    out += t.lyrics ? '\x01' : '\x00';
  }
  if (cd.tracks.size() < 99) out += Le16(cd.terminator_seconds) + Counted("");
  for (const std::string& line : cd.comment) out += Counted(line);
  return out;
}

// "orb5", the scheme byte, the signed count and the offsets.
inline std::string IndexBytes(int scheme, const std::vector<uint32_t>& offsets,
                              bool by_artist = true) {
  const int count = static_cast<int>(offsets.size());
  std::string out = "orb5";
  out += static_cast<char>(scheme);
  out += Le16(by_artist ? count : -count);
  for (uint32_t offset : offsets) out += Le32(offset);
  return out;
}

class CdEntryTest : public ::testing::Test {
 public:
  // The CDs already in the catalogue, in index order, stored one after the other.
  void WriteCatalogue(const std::vector<CdBytes>& cds) {
    std::string data;
    std::vector<uint32_t> offsets;
    for (const CdBytes& cd : cds) {
      offsets.push_back(static_cast<uint32_t>(data.size()));
      data += RecordBytes(cd);
    }
    f.fs.AddFile("orb5.dat", data);
    f.fs.AddFile("orb5ndx.dat", IndexBytes(2, offsets));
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

  ProgramFixture f;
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
