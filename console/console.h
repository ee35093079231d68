// The console: screen output with colour attributes and boxes, cursor control, standard
// output lines, and keyboard and mouse input, all over one TerminalBackend.
//
// Writing follows the PC teletype rules: text runs on past column 79 to the next row and a
// character written into the last cell of row 24 scrolls the screen up. Every byte is shown
// as its PC glyph, the control bytes BEL, BS, LF and CR included, so that no stored text can
// ring the bell or move the cursor.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/control_codes.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/terminal_backend.h"

namespace discorb {

struct TextColour {
  uint8_t Foreground = 7;
  uint8_t Background = 0;
  bool Blink = false;
  uint8_t Attribute() const {
    return static_cast<uint8_t>(Background * 16 + Foreground + (Blink ? 0x80 : 0));
  }
  bool operator==(const TextColour&) const = default;
};

using BoxStyle = int;  // 0 single, 1 double, 2 double sides, 3 double lines

// A rectangle of the screen, its edges included (rows and columns counted from 0).
struct ScreenRect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  // The rectangle within this one's edges: the inside of a box drawn on it.
  constexpr ScreenRect Inside() const { return {top + 1, left + 1, bottom - 1, right - 1}; }
  constexpr bool Contains(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
};

// How text is shown on a monochrome screen (WriteTextMono).
struct MonoStyle {
  bool bright = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
};

// The mouse buttons as MouseButtons reports them, one bit each.
constexpr uint8_t LeftButton = 1;
constexpr uint8_t RightButton = 2;

struct Console {
  explicit Console(TerminalBackend& terminal) : backend(terminal) {}
  TerminalBackend& backend;
  Screen screen;

  ShiftState LastShiftState;
  bool MousePresent = false;
  // Shift state of the keystroke read last (ReadShiftState); the Insert toggle lives here.
  ShiftState shift_state;
  std::deque<KeyStroke> pending;
  MouseState mouse;
  // Character codes typed with Ctrl+V or Alt and digits, while a field takes them
  // (AcceptCharacterCodes), and the keystrokes they gave that are still to be read.
  bool character_codes = false;
  ControlCodeEntry code_entry;
  std::deque<KeyStroke> coded;
};

// Output.
void ClearScreen(Console& console);
void ClearWindow(Console& console, ScreenRect area, TextColour colour);
void DrawBox(Console& console, ScreenRect box, BoxStyle style, TextColour colour);
void WriteText(Console& console, int row, int column, std::string_view text, TextColour colour);
void WriteChar(Console& console, int row, int column, char character, TextColour colour);
void WriteTextMono(Console& console, int row, int column, std::string_view text, MonoStyle style);
// Characters given as Unicode, one cell each, written as the video memory takes them: no
// control character is acted on, and the text stops at the end of the row. A character of
// the PC set is stored as its CP437 byte, any other as itself. The cursor is left after the
// text.
void WriteUnicodeText(Console& console, int row, int column, std::u32string_view text,
                      TextColour colour);
void SetCursorPosition(Console& console, int row, int column, int page = 0);
void SetCursorShape(Console& console, uint8_t start_line, uint8_t end_line);
void HideCursor(Console& console);
void ShowCursor(Console& console);
// Standard output: the text, then the bytes 0Ah 0Dh.
void WriteConsoleLine(Console& console, std::string_view text);
void ConsoleChar(Console& console, char character);

// Keyboard. ReadKey waits; KeyAvailable never waits and removes nothing.
void ReadKey(Console& console, KeyCode* key, uint8_t* character);
bool KeyAvailable(Console& console);
void ReadShiftState(Console& console, ShiftState* state);
// While on, ReadKey gives a code typed with Ctrl+V and a key, or with Alt and its digits, as
// one keystroke with no key of its own (key 0) and the code as its character
// (control_codes.h). Turning it off forgets a code half typed.
void AcceptCharacterCodes(Console& console, bool on);

// Mouse. Without a mouse, show and hide do nothing and the polls give 0. MousePresent stays
// false until InitMouse has asked the backend. WaitMouseRelease waits for the release of the
// buttons the program has already seen held.
void InitMouse(Console& console);
void ShowMouseCursor(Console& console);
void HideMouseCursor(Console& console);
int MouseColumn(Console& console);
int MouseRow(Console& console);
uint8_t MouseButtons(Console& console);
void WaitMouseRelease(Console& console);

// Hands the terminal to another program until it ends (TerminalBackend::RunProgram); the
// screen buffer is untouched and shown whole again afterwards. Returns the exit status, -1
// when the program could not be started.
int RunProgram(Console& console, const std::vector<std::string>& argv);

// Blocks until a keystroke waits or the buttons differ from those the program saw last
// (never spins).
void WaitForInput(Console& console);

}  // namespace discorb
