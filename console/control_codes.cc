// Character codes typed with Ctrl+V or Alt and digits (see control_codes.h).
#include "console/control_codes.h"

namespace discorb {
namespace {

constexpr KeyCode CtrlV = Key::V;
constexpr KeyCode Digit2 = 0x03;  // Ctrl+2 (or Ctrl+Space, Ctrl+@) types code 0
constexpr int MaxCode = 255;

KeyStroke Code(int value) {
  KeyStroke stroke;
  stroke.character = static_cast<uint8_t>(value);
  return stroke;
}

// The number pad's digits where the cursor keys share their keys, 0 (Ins) to 9 (PgUp).
int KeypadDigit(KeyCode key) {
  switch (key) {
    case Key::Ins: return 0;
    case Key::End: return 1;
    case Key::Down: return 2;
    case Key::PgDn: return 3;
    case Key::Left: return 4;
    case Key::Keypad5: return 5;
    case Key::Right: return 6;
    case Key::Home: return 7;
    case Key::Up: return 8;
    case Key::PgUp: return 9;
    default: return -1;
  }
}

// The code a key types after Ctrl+V; -1 for a key that types none (cursor and function keys,
// Alt with a key).
int QuotedCode(const KeyStroke& stroke) {
  if (stroke.character != 0) return stroke.character;
  if (stroke.ctrl && stroke.key == Digit2) return 0;
  return -1;
}

}  // namespace

int AltDigit(const KeyStroke& stroke) {
  if (!stroke.alt || stroke.ctrl) return -1;
  if (stroke.keypad) return KeypadDigit(stroke.key);
  if (stroke.key >= Key::Digit1 && stroke.key <= 0x0B) return (stroke.key - Key::Digit1 + 1) % 10;
  return -1;
}

std::vector<KeyStroke> ControlCodeEntry::Feed(const KeyStroke& stroke) {
  std::vector<KeyStroke> out;
  const int digit = AltDigit(stroke);
  if (digits_ > 0 && digit < 0) {
    out.push_back(Code(value_));
    digits_ = value_ = 0;
  }
  if (quoting_) {
    quoting_ = false;
    const int code = QuotedCode(stroke);
    out.push_back(code >= 0 ? Code(code) : stroke);
    return out;
  }
  if (digit >= 0) {
    value_ = value_ * 10 + digit;
    ++digits_;
    if (digits_ == 3 || value_ * 10 > MaxCode) {
      out.push_back(Code(value_ & MaxCode));
      digits_ = value_ = 0;
    }
    return out;
  }
  if (stroke.ctrl && !stroke.alt && stroke.key == CtrlV) {
    quoting_ = true;
    return out;
  }
  out.push_back(stroke);
  return out;
}

}  // namespace discorb
