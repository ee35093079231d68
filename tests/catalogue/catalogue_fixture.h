// Catalogues of numbered CDs for the browser and search tests, an editor that plays a script
// in place of the real CD editor (to drive the hand-over between the two), and a few ways of
// looking at the browser's screen.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/browse_index.h"
#include "console/test_backend.h"
#include "tests/catalogue/catalogue_parts.h"
#include "tests/cdedit/session.h"
#include "tests/support/file_layouts.h"
#include "tests/support/numbered.h"
#include "toolkit/colours.h"
#include "toolkit/messages.h"

namespace discorb {

inline std::string TwoDigit(int n) { return Numbered(n < 10 ? "0" : "", n); }

// CD i (from 1) of n: "ARTIST ii", "TITLE jj" with jj = n + 1 - i (so that the title order
// is the reverse of the artist order), code "Cii".
inline CdBytes NumberedCd(int i, int n) {
  CdBytes cd;
  cd.artist = "ARTIST " + TwoDigit(i);
  cd.title = "TITLE " + TwoDigit(n + 1 - i);
  cd.code = Numbered(i < 10 ? "C0" : "C", i) + "   ";
  cd.tracks = {{100 + i, "SONG " + TwoDigit(i), "", false}};
  return cd;
}

inline std::vector<CdBytes> NumberedCds(int n) {
  std::vector<CdBytes> cds;
  for (int i = 1; i <= n; ++i) cds.push_back(NumberedCd(i, n));
  return cds;
}

// What the editor is to do on one call: the step it asks for, and whether it dropped the CD.
struct EditorStep {
  int16_t move = 0;
  bool deleted = false;
};

// Plays its steps in order (then leaves with 0), and records each call: the index number,
// the artist of that entry and the step it was handed.
struct ScriptedEditor {
  std::vector<EditorStep> steps;
  struct Call {
    int k;
    std::string artist;
    int16_t move_in;
  };
  std::vector<Call> calls;

  CdEditor AsEditor() {
    return [this](CdEdit& ed, int k, int16_t arrived_by) {
      calls.push_back({k, std::string(ed.store.Index.Entry(k).Artist), arrived_by});
      EditorStep step;
      if (calls.size() <= steps.size()) step = steps[calls.size() - 1];
      if (step.deleted) ed.store.Index.IndexChanged = true;
      return EditorHandOver{step.move, step.deleted, false};
    };
  }
};

// One fresh program with a catalogue; usable on its own for each row of a table of cases.
// The shell's tests run it over the whole Program.
template <typename Fixture>
class BasicCatalogueSession : public BasicSession<Fixture> {
 public:
  using Base = BasicSession<Fixture>;
  using Base::Attribute;
  using Base::Colours;
  using Base::ed;
  using Base::f;
  using Base::store;
  using Base::Text;
  using Base::WriteCatalogue;

  // Set up as the real program starts, the mouse looked for first.
  void Start(const std::vector<std::string>& arguments = {}) {
    Base::StartProgram(arguments, true);
  }

  // n numbered CDs, in the index by artist, then started.
  void StartWith(int n, const std::vector<std::string>& arguments = {}) {
    WriteCatalogue(NumberedCds(n));
    Start(arguments);
    f.fs.ClearLog();
  }
  // The matches of a search that found the CDs with these index numbers.
  void SetMatches(const std::vector<int16_t>& index_numbers) {
    ed().MatchKind = MatchKind::CdMatch;
    store().Matches.Clear();
    for (int16_t k : index_numbers) store().Matches.Add(k);
  }
  Catalogue& cat() { return f.program.catalogue; }

  void Browse(const CdEditor& editor = EditCd) { BrowseIndex(cat(), editor); }
  void BrowseUntilWaiting(const CdEditor& editor = EditCd) {
    EXPECT_THROW(BrowseIndex(cat(), editor), TestScriptRanDry);
  }

  void Press(KeyCode key, int times = 1) {
    for (int i = 0; i < times; ++i) f.terminal.Press(key);
  }
  void CtrlD() { f.terminal.PressCtrl(Key::D); }

  // The list row drawn in the highlight colour (0 when none is): the left window's text.
  int HighlightedRow() {
    for (int row = 3; row <= 22; ++row)
      if (Attribute(row, 1) == Colours().HighlightColour.Attribute()) return row;
    return 0;
  }
  // The left and right window's text on a row, without the trailing blanks.
  std::string Left(int row) { return Trimmed(Text(row, 1, 38)); }
  std::string Right(int row) { return Trimmed(Text(row, 41, 78)); }
  std::string PageIndicator() { return Trimmed(Text(24, 70, 78)); }
  std::string Message() { return Trimmed(f.Row(24)); }
  static std::string Trimmed(std::string text) {
    const size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    const size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : text.substr(start);
  }
  // The data file offsets of CDs of `NumberedCds(n)` (numbered from 1).
  uint32_t OffsetOf(int i, int n) { return DataFile(NumberedCds(n)).offsets[static_cast<size_t>(i - 1)]; }
  std::vector<uint32_t> OffsetsOf(const std::vector<int>& cds, int n) {
    std::vector<uint32_t> out;
    for (int i : cds) out.push_back(OffsetOf(i, n));
    return out;
  }
  // Whether anything was done to a file whose name begins with `name` since the start.
  bool Touched(const std::string& name) {
    for (const std::string& entry : f.fs.Log())
      if (entry.find(" " + name) != std::string::npos) return true;
    return false;
  }
};

using CatalogueSession = BasicCatalogueSession<CatalogueFixture>;

class CatalogueTest : public ::testing::Test, public CatalogueSession {};

}  // namespace discorb
