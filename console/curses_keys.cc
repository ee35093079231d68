// The curses key codes: function keys, the cursor and editing block, the keypad corners and
// centre (KEY_A1 .. KEY_C3, which act as the cursor keys of their keypad position) and the
// rest of the number pad by the terminal's names for its keys, the shifted keys curses names,
// and the xterm-style modified keys ("kUP5" is Ctrl+Up: the digit is 1 + Shift 1 + Alt 2 +
// Ctrl 4).
#include "console/curses_keys.h"

#include <curses.h>
#include <term.h>

#include <string>

namespace discorb {
namespace {

// The code curses gives the key that the terminal description names `capability` (such as
// "kc2" or "kUP5"): the string the key sends, looked up among the keys curses decodes. 0 when
// the terminal has no such key.
int KeyCodeOfCapability(const char* capability) {
  const char* sends = tigetstr(capability);
  if (sends == nullptr || sends == reinterpret_cast<char*>(-1) || *sends == '\0') return 0;
  return key_defined(sends);
}

}  // namespace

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
      {KEY_SDC, TermKey::Del, true},       {KEY_BEG, TermKey::Center, false},
  };
  for (const auto& k : fixed) keys_[k.code] = TermInput::Key(k.key, false, false, k.shift);
  // The keypad's corners and centre are keys of the number pad (its digits 7, 9, 5, 1, 3).
  for (const int code : {KEY_A1, KEY_A3, KEY_B2, KEY_C1, KEY_C3}) keys_[code].keypad = true;
  for (int f = 0; f < 4; ++f) {
    const TermKey key = static_cast<TermKey>(static_cast<int>(TermKey::F1) + f);
    keys_[KEY_F(25 + f)] = TermInput::Key(key, false, true);
    keys_[KEY_F(49 + f)] = TermInput::Key(key, true);
  }
}

void CursesKeyTable::AddTerminalKeys() {
  // The number pad in application mode: curses knows its corners and centre by fixed codes,
  // the other keys only by the names of the terminal description (ka2 is its 8, kpZRO its 0,
  // kpADD its +...); without them those keys would be lost.
  const struct {
    const char* name;
    TermKey key;
    char32_t character;
  } number_pad[] = {
      {"ka2", TermKey::Up, 0},    {"kb1", TermKey::Left, 0}, {"kb3", TermKey::Right, 0},
      {"kc2", TermKey::Down, 0},  {"kpZRO", TermKey::Ins, 0}, {"kpDOT", TermKey::Del, 0},
      {"kp5", TermKey::Center, 0}, {"kpADD", TermKey::None, '+'},
      {"kpSUB", TermKey::None, '-'}, {"kpMUL", TermKey::None, '*'},
      {"kpDIV", TermKey::None, '/'}, {"kpCMA", TermKey::None, ','},
  };
  for (const auto& k : number_pad) {
    const int code = KeyCodeOfCapability(k.name);
    if (code <= 0 || keys_.count(code) != 0) continue;
    TermInput input = k.character != 0 ? TermInput::Char(k.character) : TermInput::Key(k.key);
    input.keypad = k.character == 0;
    keys_[code] = input;
  }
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
      const int code = KeyCodeOfCapability(name.c_str());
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
