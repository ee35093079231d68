// The text viewer on a scripted terminal: files are put into the in-memory file system, the
// viewer is run with a key script, and the test looks at the screen as the viewer waits for
// the next key (the script running dry stops it there) or after it has returned.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/text_viewer.h"
#include "toolkit/viewer_blocks.h"

namespace discorb {

// "line 1\n" .. "line N\n" (numbers from `first`).
inline std::string NumberedLines(int first, int last) {
  std::string text;
  for (int n = first; n <= last; ++n) text += "line " + std::to_string(n) + "\n";
  return text;
}

// Lines of 72 bytes with the line end: 1656 bytes a page, so a block holds nine whole pages
// and the tenth begins the next block.
inline std::string WideLines(int first, int last) {
  std::string text;
  for (int n = first; n <= last; ++n) {
    std::string line = "line " + std::to_string(n) + " ";
    line.resize(71, '.');
    text += line + "\n";
  }
  return text;
}

class ViewerTest : public ToolkitTest {
 protected:
  // Views the file with the keys of `script`; returns when the viewer waits for more keys.
  void ViewUntilIdle(const std::string& name, std::string_view script = "") {
    Script(terminal, script);
    EXPECT_THROW(ViewTextFile(tk, name), TestScriptRanDry) << "the viewer left early";
  }
  void ViewUntilIdle(ViewerState& viewer, const std::string& name, std::string_view script) {
    Script(terminal, script);
    EXPECT_THROW(ViewTextFile(viewer, name), TestScriptRanDry) << "the viewer left early";
  }
  // Views the file with the keys of `script`, which must make the viewer return.
  void ViewAndReturn(const std::string& name, std::string_view script) {
    Script(terminal, script);
    ViewTextFile(tk, name);
    EXPECT_EQ(terminal.Remaining(), 0u);
  }

  // The text of a row of the page, trailing blanks dropped.
  std::string Shown(int row) {
    std::string text = Text(row, 1, 78);
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  std::string Percentage() { return Text(24, 75, 78); }
  int CursorRow() { return p.screen().cursor_row; }
  int CursorColumn() { return p.screen().cursor_column; }
};

}  // namespace discorb
