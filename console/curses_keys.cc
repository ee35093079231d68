// The curses key codes: function keys, the cursor and editing block, the keypad corners and
// centre (KEY_A1 .. KEY_C3, which act as the cursor keys of their keypad position), the
// shifted keys curses names, and the xterm-style modified keys ("kUP5" is Ctrl+Up: the digit
// is 1 + Shift 1 + Alt 2 + Ctrl 4).
#include "console/curses_keys.h"

#include <curses.h>

#include <string>

namespace discorb {

CursesKeyTable::CursesKeyTable() {
  const struct {
    int code;
    TermKey key;
    bool shift;
  } fixed[] = {
      {KEY_F(1), TermKey::F1, false},     {KEY_F(2), TermKey::F2, false},
      {KEY_F(3), TermKey::F3, false},     {KEY_F(4), TermKey::F4, false},
      {KEY_F(13), TermKey::F1, true},     {KEY_F(14), TermKey::F2, true},
      {KEY_F(15), TermKey::F3, true},     {KEY_F(16), TermKey::F4, true},
      {KEY_HOME, TermKey::Home, false},   {KEY_A1, TermKey::Home, false},
      {KEY_UP, TermKey::Up, false},       {KEY_PPAGE, TermKey::PgUp, false},
      {KEY_A3, TermKey::PgUp, false},     {KEY_LEFT, TermKey::Left, false},
      {KEY_B2, TermKey::Center, false},   {KEY_RIGHT, TermKey::Right, false},
      {KEY_END, TermKey::End, false},     {KEY_C1, TermKey::End, false},
      {KEY_LL, TermKey::End, false},      {KEY_DOWN, TermKey::Down, false},
      {KEY_NPAGE, TermKey::PgDn, false},  {KEY_C3, TermKey::PgDn, false},
      {KEY_IC, TermKey::Ins, false},      {KEY_DC, TermKey::Del, false},
      {KEY_ENTER, TermKey::Enter, false}, {KEY_BACKSPACE, TermKey::Backspace, false},
      {KEY_BTAB, TermKey::BackTab, false}, {KEY_SHOME, TermKey::Home, true},
      {KEY_SEND, TermKey::End, true},     {KEY_SLEFT, TermKey::Left, true},
      {KEY_SRIGHT, TermKey::Right, true}, {KEY_SR, TermKey::Up, true},
      {KEY_SF, TermKey::Down, true},      {KEY_SPREVIOUS, TermKey::PgUp, true},
      {KEY_SNEXT, TermKey::PgDn, true},   {KEY_SIC, TermKey::Ins, true},
      {KEY_SDC, TermKey::Del, true},
  };
  for (const auto& k : fixed) keys_[k.code] = TermInput::Key(k.key, false, false, k.shift);
  for (int f = 0; f < 4; ++f) {
    const TermKey key = static_cast<TermKey>(static_cast<int>(TermKey::F1) + f);
    keys_[KEY_F(25 + f)] = TermInput::Key(key, false, true);
    keys_[KEY_F(49 + f)] = TermInput::Key(key, true);
  }
}

void CursesKeyTable::AddTerminalKeys() {
  const struct {
    const char* name;
    TermKey key;
  } modifiable[] = {
      {"kUP", TermKey::Up},   {"kDN", TermKey::Down},  {"kLFT", TermKey::Left},
      {"kRIT", TermKey::Right}, {"kHOM", TermKey::Home}, {"kEND", TermKey::End},
      {"kPRV", TermKey::PgUp}, {"kNXT", TermKey::PgDn}, {"kIC", TermKey::Ins},
      {"kDC", TermKey::Del},
  };
  for (const auto& k : modifiable) {
    for (int modifier = 2; modifier <= 8; ++modifier) {
      const std::string name = k.name + std::to_string(modifier);
      const int code = key_defined(name.c_str());
      if (code <= 0) continue;
      const int bits = modifier - 1;
      keys_[code] = TermInput::Key(k.key, (bits & 2) != 0, (bits & 4) != 0, (bits & 1) != 0);
    }
  }
}

bool CursesKeyTable::LookUp(int code, TermInput* input) const {
  const auto found = keys_.find(code);
  if (found == keys_.end()) return false;
  *input = found->second;
  return true;
}

}  // namespace discorb
