// Keystrokes in test failures: the scan code, the character and the modifiers, readable.
#pragma once

#include <cstdio>
#include <ostream>

#include "console/keys.h"

namespace discorb {

inline void PrintTo(const KeyStroke& stroke, std::ostream* out) {
  char text[64];
  std::snprintf(text, sizeof text, "{key %02Xh, char %02Xh%s%s%s%s}", stroke.key,
                stroke.character, stroke.alt ? " Alt" : "", stroke.ctrl ? " Ctrl" : "",
                stroke.shift ? " Shift" : "", stroke.keypad ? " pad" : "");
  *out << text;
}

}  // namespace discorb
