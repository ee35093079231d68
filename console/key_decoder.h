// Terminal input to PC keystrokes. A character typed on a terminal becomes the keystroke a PC
// keyboard would have delivered for it (US-layout scan code, CP437 character, modifiers), and
// the decoder turns what the terminal library reports (characters, decoded keys, and the
// escape sequences it leaves undecoded) into such keystrokes. Time is passed in explicitly so
// that the escape timing (ESC then a key within the delay is Alt+key; ESC alone is Esc once the
// delay has passed) is tested without a terminal. The number pad's keys in application mode
// (ESC O p..y) are marked as such; with Alt the terminal sends ESC before the sequence
// (ESC ESC O q) or a modifier inside it (ESC O 3 q).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/keys.h"

namespace discorb {

// The keystroke for one typed CP437 character: letters whatever the case, digits, punctuation,
// Enter, Tab, Backspace (08h and 7Fh), Esc, Space and the Ctrl+letter control characters.
// Characters from 80h up have no key of their own (scan code 0) and keep their character.
KeyStroke KeyStrokeForChar(uint8_t cp437_char);

// A key that the terminal library decoded itself.
enum class TermKey : uint8_t {
  None, F1, F2, F3, F4, Home, Up, PgUp, Left, Center, Right, End, Down, PgDn, Ins, Del,
  Enter, Backspace, BackTab,
};

// One unit of terminal input: a character (Unicode) or a decoded key, with the modifiers the
// terminal reported for it.
struct TermInput {
  bool is_key = false;
  char32_t character = 0;
  TermKey key = TermKey::None;
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool keypad = false;  // a digit or the point of the number pad

  static TermInput Char(char32_t c) { return TermInput{false, c, TermKey::None}; }
  static TermInput Key(TermKey k, bool alt = false, bool ctrl = false, bool shift = false) {
    return TermInput{true, 0, k, alt, ctrl, shift};
  }
};

// The keystroke for a decoded key (character 0 except Enter and Backspace).
KeyStroke KeyStrokeForTermKey(TermKey key);

class KeyDecoder {
 public:
  explicit KeyDecoder(int escape_delay_ms = 50) : delay_(escape_delay_ms) {}

  // Takes one input that arrived at `now_ms` and returns the keystrokes it completes.
  std::vector<KeyStroke> Feed(const TermInput& input, int64_t now_ms);
  // Returns what an unfinished escape sequence stands for once the delay has passed.
  std::vector<KeyStroke> Flush(int64_t now_ms);
  // True while an ESC (or a sequence begun by it) waits for its continuation.
  bool Pending() const { return state_ != State::Ground; }
  int escape_delay_ms() const { return delay_; }

 private:
  enum class State { Ground, Escape, EscapeEscape, Ss3, Csi };

  void Ground(const TermInput& input, std::vector<KeyStroke>& out);
  void AfterEscape(const TermInput& input, std::vector<KeyStroke>& out);
  void AfterEscapeEscape(const TermInput& input, std::vector<KeyStroke>& out);
  void AfterSs3(const TermInput& input, std::vector<KeyStroke>& out);
  void InCsi(const TermInput& input, std::vector<KeyStroke>& out);
  void Abandon(std::vector<KeyStroke>& out);

  int delay_;
  State state_ = State::Ground;
  int64_t escape_time_ = 0;  // arrival of the sequence's last byte
  int64_t now_ = 0;
  std::string csi_;  // parameter bytes of an unfinished ESC [ or ESC O sequence
  bool alt_sequence_ = false;  // the sequence followed an ESC of its own: Alt
};

}  // namespace discorb
