// Keys as the program sees them: a keystroke is its PC scan code (KeyCode), the character it
// typed (0 for function and cursor keys, CP437 otherwise) and the shift state of that moment.
#pragma once

#include <cstdint>

namespace discorb {

using KeyCode = uint16_t;

namespace Key {
constexpr KeyCode None = 0x00;
constexpr KeyCode Esc = 0x01;
constexpr KeyCode Digit1 = 0x02;  // top-row 1..9, 0 are 02h..0Bh
constexpr KeyCode Digit6 = 0x07;
constexpr KeyCode Backspace = 0x0E;
constexpr KeyCode Tab = 0x0F;
constexpr KeyCode Q = 0x10, W = 0x11, E = 0x12, R = 0x13, T = 0x14, Y = 0x15, U = 0x16,
                  I = 0x17, O = 0x18, P = 0x19;
constexpr KeyCode Enter = 0x1C;
constexpr KeyCode Ctrl = 0x1D;
constexpr KeyCode A = 0x1E, S = 0x1F, D = 0x20, F = 0x21, G = 0x22, H = 0x23, J = 0x24,
                  K = 0x25, L = 0x26;
constexpr KeyCode Z = 0x2C, X = 0x2D, C = 0x2E, V = 0x2F, B = 0x30, N = 0x31, M = 0x32;
constexpr KeyCode Alt = 0x38;
constexpr KeyCode Space = 0x39;
constexpr KeyCode F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E;
constexpr KeyCode NumLock = 0x45, ScrollLock = 0x46;
constexpr KeyCode Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Keypad5 = 0x4C,
                  Right = 0x4D, End = 0x4F, Down = 0x50, PgDn = 0x51, Ins = 0x52, Del = 0x53;
}  // namespace Key

struct ShiftState {
  bool InsertOn = false;
  bool CapsLockOn = false;
  bool NumLockOn = false;
  bool ScrollLockOn = false;
  bool AltDown = false;
  bool CtrlDown = false;
  bool LeftShiftDown = false;
  bool RightShiftDown = false;
  bool operator==(const ShiftState&) const = default;
};

// One keystroke as a backend delivers it. `shift` holds the modifiers of this keystroke;
// the Insert toggle is kept by the console, not by the backend. `keypad` marks the number
// pad's digit and point keys, which share their scan codes with the cursor keys.
struct KeyStroke {
  KeyCode key = Key::None;
  uint8_t character = 0;
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool keypad = false;
  bool operator==(const KeyStroke&) const = default;
};

}  // namespace discorb
