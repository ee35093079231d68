// A fresh program with the toolkit started and colour scheme 2 applied (every role has its
// own attribute there), and a small script language for keys, so that the editors' and the
// menu's cases read as tables: plain characters are typed; {Name} presses a key; ^X is Ctrl,
// A- Alt and S- Shift with the key named after it, e.g. {^W}, {A-X}, {S-Tab}.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/toolkit/toolkit_parts.h"
#include "toolkit/colours.h"

namespace discorb {

// Scheme 2's attributes.
constexpr uint8_t NormalAttr = 0x17;     // light grey on blue
constexpr uint8_t BoxAttr = 0x78;        // dark grey on light grey (headings and boxes)
constexpr uint8_t HighlightAttr = 0x40;  // black on red
constexpr uint8_t MessageAttr = 0x2E;    // yellow on green

inline KeyCode NamedKey(std::string_view name) {
  struct Named {
    std::string_view name;
    KeyCode key;
  };
  static constexpr Named keys[] = {
      {"Esc", Key::Esc},   {"Enter", Key::Enter}, {"Tab", Key::Tab},     {"BS", Key::Backspace},
      {"Del", Key::Del},   {"Ins", Key::Ins},     {"Home", Key::Home},   {"End", Key::End},
      {"Left", Key::Left}, {"Right", Key::Right}, {"Up", Key::Up},       {"Down", Key::Down},
      {"PgUp", Key::PgUp}, {"PgDn", Key::PgDn},   {"F1", Key::F1},       {"F2", Key::F2},
      {"W", Key::W},       {"L", Key::L},         {"Y", Key::Y},         {"B", Key::B},
      {"X", Key::X},       {"Ctrl", Key::Ctrl},   {"Alt", Key::Alt},     {"NumLock", Key::NumLock},
  };
  for (const Named& k : keys) {
    if (k.name == name) return k.key;
  }
  ADD_FAILURE() << "unknown key name " << name;
  return Key::None;
}

// Queues a script such as "AB{Left}{^W}{Enter}"; "{Right*3}" repeats a key.
inline void Script(TestBackend& t, std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '{') {
      size_t j = s.find('{', i);
      if (j == std::string_view::npos) j = s.size();
      t.Type(s.substr(i, j - i));
      i = j;
      continue;
    }
    const size_t close = s.find('}', i);
    std::string_view name = s.substr(i + 1, close - i - 1);
    i = close + 1;
    int times = 1;
    if (size_t star = name.find('*'); star != std::string_view::npos) {
      times = std::stoi(std::string(name.substr(star + 1)));
      name = name.substr(0, star);
    }
    for (int n = 0; n < times; ++n) {
      if (name.starts_with("^")) {
        t.PressCtrl(NamedKey(name.substr(1)));
      } else if (name.starts_with("A-")) {
        t.PressAlt(NamedKey(name.substr(2)));
      } else if (name.starts_with("S-")) {
        t.PressShift(NamedKey(name.substr(2)));
      } else {
        t.Press(NamedKey(name));
      }
    }
  }
}

class ToolkitTest : public ::testing::Test {
 protected:
  ToolkitTest() {
    InitMouse(p.program.console);
    InitDialogueToolkit(tk, {});
    int16_t scheme = 2;
    SelectColourScheme(tk, scheme);
  }

  std::string Text(int row, int first, int last) { return p.screen().Text(row, first, last); }
  uint8_t Attr(int row, int column) { return p.screen().At(row, column).attribute; }
  // True when every cell of the row segment has the attribute.
  bool AllAttr(int row, int first, int last, uint8_t attribute) {
    for (int c = first; c <= last; ++c) {
      if (Attr(row, c) != attribute) return false;
    }
    return true;
  }

  ToolkitFixture p;
  Toolkit& tk = p.program.tk;
  TestBackend& terminal = p.terminal;
};

}  // namespace discorb
