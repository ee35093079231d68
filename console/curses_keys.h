// The keys that curses decodes (KEY_* codes) as terminal keys for the key decoder. The fixed
// codes are known at compile time; the modified cursor keys of xterm-like terminals (Ctrl+Up
// and the like) get their codes from the terminal description when curses has started.
#pragma once

#include <map>

#include "console/key_decoder.h"

namespace discorb {

class CursesKeyTable {
 public:
  // The fixed codes only.
  CursesKeyTable();
  // Adds the terminal's own codes for the number pad's other keys and the modified cursor
  // and editing keys (needs curses).
  void AddTerminalKeys();
  // False for codes that stand for no key of the PC keyboard.
  bool LookUp(int code, TermInput* input) const;

 private:
  std::map<int, TermInput> keys_;
};

}  // namespace discorb
