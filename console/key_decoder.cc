// Keystrokes from terminal input. Plain characters map through a US keyboard table to their
// scan codes. An ESC opens a short window: a character inside it is that key with Alt, "O" and
// "[" inside it begin the keypad and cursor sequences that the terminal library left undecoded
// (ESC O p..y are the keypad digits, ESC [ 2 ~ is Ins and so on), and once the window has
// passed a lone ESC is the Esc key. A second ESC in the window is Esc and a new window,
// unless a sequence follows it at once: then the sequence's key comes with Alt.
#include "console/key_decoder.h"

#include <array>

#include "dosfiles/cp437.h"

namespace discorb {
namespace {

struct CharKey {
  KeyCode key;
  bool shift;
};

// Scan codes of the printable ASCII characters 20h..7Eh on a US keyboard.
constexpr std::array<CharKey, 95> PrintableKeys = {{
    {0x39, false}, {0x02, true},  {0x28, true},  {0x04, true},   // space ! " #
    {0x05, true},  {0x06, true},  {0x08, true},  {0x28, false},  // $ % & '
    {0x0A, true},  {0x0B, true},  {0x09, true},  {0x0D, true},   // ( ) * +
    {0x33, false}, {0x0C, false}, {0x34, false}, {0x35, false},  // , - . /
    {0x0B, false}, {0x02, false}, {0x03, false}, {0x04, false},  // 0 1 2 3
    {0x05, false}, {0x06, false}, {0x07, false}, {0x08, false},  // 4 5 6 7
    {0x09, false}, {0x0A, false}, {0x27, true},  {0x27, false},  // 8 9 : ;
    {0x33, true},  {0x0D, false}, {0x34, true},  {0x35, true},   // < = > ?
    {0x03, true},                                                // @
    {0x1E, true}, {0x30, true}, {0x2E, true}, {0x20, true}, {0x12, true}, {0x21, true},  // A-F
    {0x22, true}, {0x23, true}, {0x17, true}, {0x24, true}, {0x25, true}, {0x26, true},  // G-L
    {0x32, true}, {0x31, true}, {0x18, true}, {0x19, true}, {0x10, true}, {0x13, true},  // M-R
    {0x1F, true}, {0x14, true}, {0x16, true}, {0x2F, true}, {0x11, true}, {0x2D, true},  // S-X
    {0x15, true}, {0x2C, true},                                                          // Y Z
    {0x1A, false}, {0x2B, false}, {0x1B, false}, {0x07, true},   // [ \ ] ^
    {0x0C, true},  {0x29, false},                                // _ `
    {0x1E, false}, {0x30, false}, {0x2E, false}, {0x20, false}, {0x12, false}, {0x21, false},
    {0x22, false}, {0x23, false}, {0x17, false}, {0x24, false}, {0x25, false}, {0x26, false},
    {0x32, false}, {0x31, false}, {0x18, false}, {0x19, false}, {0x10, false}, {0x13, false},
    {0x1F, false}, {0x14, false}, {0x16, false}, {0x2F, false}, {0x11, false}, {0x2D, false},
    {0x15, false}, {0x2C, false},                                // y z
    {0x1A, true},  {0x2B, true},  {0x1B, true},  {0x29, true},   // { | } ~
}};

KeyStroke Stroke(KeyCode key, uint8_t character, bool shift = false) {
  KeyStroke stroke;
  stroke.key = key;
  stroke.character = character;
  stroke.shift = shift;
  return stroke;
}

KeyStroke ControlStroke(uint8_t character) {
  // 00h and 1Ch..1Fh come from Ctrl with 2 \ ] 6 -, 01h..1Ah from Ctrl with a letter.
  KeyStroke stroke;
  if (character == 0x00) {
    stroke.key = 0x03;
  } else if (character <= 0x1A) {
    stroke.key = PrintableKeys[static_cast<size_t>('a' + character - 1 - 0x20)].key;
  } else {
    constexpr std::array<KeyCode, 4> Others = {0x2B, 0x1B, 0x07, 0x0C};
    stroke.key = Others[static_cast<size_t>(character - 0x1C)];
  }
  stroke.character = character;
  stroke.ctrl = true;
  return stroke;
}

TermInput NumberPad(TermKey key) {
  TermInput input = TermInput::Key(key);
  input.keypad = true;
  return input;
}

// What the character a keypad key sends in keypad-application mode (ESC O <c>) stands for.
bool KeypadKey(char32_t c, TermInput* input) {
  switch (c) {
    case 'p': *input = NumberPad(TermKey::Ins); return true;
    case 'q': *input = NumberPad(TermKey::End); return true;
    case 'r': *input = NumberPad(TermKey::Down); return true;
    case 's': *input = NumberPad(TermKey::PgDn); return true;
    case 't': *input = NumberPad(TermKey::Left); return true;
    case 'u': *input = NumberPad(TermKey::Center); return true;
    case 'v': *input = NumberPad(TermKey::Right); return true;
    case 'w': *input = NumberPad(TermKey::Home); return true;
    case 'x': *input = NumberPad(TermKey::Up); return true;
    case 'y': *input = NumberPad(TermKey::PgUp); return true;
    case 'n': *input = NumberPad(TermKey::Del); return true;
    case 'M': *input = TermInput::Key(TermKey::Enter); return true;
    case 'j': *input = TermInput::Char('*'); return true;
    case 'k': *input = TermInput::Char('+'); return true;
    case 'm': *input = TermInput::Char('-'); return true;
    case 'o': *input = TermInput::Char('/'); return true;
    case 'A': *input = TermInput::Key(TermKey::Up); return true;
    case 'B': *input = TermInput::Key(TermKey::Down); return true;
    case 'C': *input = TermInput::Key(TermKey::Right); return true;
    case 'D': *input = TermInput::Key(TermKey::Left); return true;
    case 'E': *input = TermInput::Key(TermKey::Center); return true;
    case 'F': *input = TermInput::Key(TermKey::End); return true;
    case 'H': *input = TermInput::Key(TermKey::Home); return true;
    case 'P': *input = TermInput::Key(TermKey::F1); return true;
    case 'Q': *input = TermInput::Key(TermKey::F2); return true;
    case 'R': *input = TermInput::Key(TermKey::F3); return true;
    case 'S': *input = TermInput::Key(TermKey::F4); return true;
    default: return false;
  }
}

// The xterm modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
void ApplyModifier(int modifier, TermInput* input) {
  if (modifier <= 1) return;
  const int bits = modifier - 1;
  input->shift = (bits & 1) != 0;
  input->alt = (bits & 2) != 0;
  input->ctrl = (bits & 4) != 0;
}

// ESC [ <parameters> <final>: the cursor and editing keys of xterm and the VT220 family,
// with the xterm modifier parameter (2 Shift, 3 Alt, 5 Ctrl and their sums plus one).
bool CsiKey(const std::string& parameters, char32_t final_byte, TermInput* input) {
  int first = 0;
  int modifier = 1;
  size_t i = 0;
  for (; i < parameters.size() && parameters[i] >= '0' && parameters[i] <= '9'; ++i) {
    first = first * 10 + (parameters[i] - '0');
    if (first > 1000) return false;
  }
  if (i < parameters.size()) {
    if (parameters[i] != ';') return false;
    modifier = 0;
    for (++i; i < parameters.size(); ++i) {
      if (parameters[i] < '0' || parameters[i] > '9' || modifier > 100) return false;
      modifier = modifier * 10 + (parameters[i] - '0');
    }
  }
  if (final_byte == '~') {
    switch (first) {
      case 1: case 7: *input = TermInput::Key(TermKey::Home); break;
      case 2: *input = TermInput::Key(TermKey::Ins); break;
      case 3: *input = TermInput::Key(TermKey::Del); break;
      case 4: case 8: *input = TermInput::Key(TermKey::End); break;
      case 5: *input = TermInput::Key(TermKey::PgUp); break;
      case 6: *input = TermInput::Key(TermKey::PgDn); break;
      case 11: *input = TermInput::Key(TermKey::F1); break;
      case 12: *input = TermInput::Key(TermKey::F2); break;
      case 13: *input = TermInput::Key(TermKey::F3); break;
      case 14: *input = TermInput::Key(TermKey::F4); break;
      default: return false;
    }
  } else if (final_byte == 'Z') {
    *input = TermInput::Key(TermKey::BackTab);
  } else if (final_byte < 'A' || final_byte > 'S' || final_byte == 'M' ||
             !KeypadKey(final_byte, input)) {
    return false;
  }
  ApplyModifier(modifier, input);
  return true;
}

// ESC O <modifier> <c>: a keypad key with the xterm modifier parameter.
bool Ss3Key(const std::string& parameters, char32_t c, TermInput* input) {
  int modifier = 1;
  if (!parameters.empty()) {
    modifier = 0;
    for (const char digit : parameters) {
      if (digit < '0' || digit > '9' || modifier > 100) return false;
      modifier = modifier * 10 + (digit - '0');
    }
  }
  if (!KeypadKey(c, input)) return false;
  ApplyModifier(modifier, input);
  return true;
}

}  // namespace

KeyStroke KeyStrokeForChar(uint8_t cp437_char) {
  switch (cp437_char) {
    case 0x0D: return Stroke(Key::Enter, 0x0D);
    case 0x09: return Stroke(Key::Tab, 0x09);
    case 0x08: case 0x7F: return Stroke(Key::Backspace, 0x08);
    case 0x1B: return Stroke(Key::Esc, 0x1B);
    default: break;
  }
  if (cp437_char < 0x20) return ControlStroke(cp437_char);
  if (cp437_char >= 0x80) return Stroke(Key::None, cp437_char);
  const CharKey& entry = PrintableKeys[static_cast<size_t>(cp437_char - 0x20)];
  return Stroke(entry.key, cp437_char, entry.shift);
}

KeyStroke KeyStrokeForTermKey(TermKey key) {
  switch (key) {
    case TermKey::None: return Stroke(Key::None, 0);
    case TermKey::F1: return Stroke(Key::F1, 0);
    case TermKey::F2: return Stroke(Key::F2, 0);
    case TermKey::F3: return Stroke(Key::F3, 0);
    case TermKey::F4: return Stroke(Key::F4, 0);
    case TermKey::Home: return Stroke(Key::Home, 0);
    case TermKey::Up: return Stroke(Key::Up, 0);
    case TermKey::PgUp: return Stroke(Key::PgUp, 0);
    case TermKey::Left: return Stroke(Key::Left, 0);
    case TermKey::Center: return Stroke(Key::Keypad5, 0);
    case TermKey::Right: return Stroke(Key::Right, 0);
    case TermKey::End: return Stroke(Key::End, 0);
    case TermKey::Down: return Stroke(Key::Down, 0);
    case TermKey::PgDn: return Stroke(Key::PgDn, 0);
    case TermKey::Ins: return Stroke(Key::Ins, 0);
    case TermKey::Del: return Stroke(Key::Del, 0);
    case TermKey::Enter: return Stroke(Key::Enter, 0x0D);
    case TermKey::Backspace: return Stroke(Key::Backspace, 0x08);
    case TermKey::BackTab: return Stroke(Key::Tab, 0, true);
  }
  return Stroke(Key::None, 0);
}

namespace {

// The keystroke for one input outside any escape sequence; false when it stands for nothing
// the PC keyboard could type (a character that CP437 lacks).
bool Translate(const TermInput& input, KeyStroke* stroke) {
  if (input.is_key) {
    if (input.key == TermKey::None) return false;
    *stroke = KeyStrokeForTermKey(input.key);
    stroke->shift = stroke->shift || input.shift;
    stroke->keypad = input.keypad;
  } else {
    const int cp437 = Cp437FromUnicode(input.character);
    // The glyphs of the control range are not typed characters.
    if (cp437 < 0 || (input.character >= 0x80 && cp437 < 0x80)) return false;
    *stroke = KeyStrokeForChar(static_cast<uint8_t>(cp437));
  }
  stroke->alt = stroke->alt || input.alt;
  stroke->ctrl = stroke->ctrl || input.ctrl;
  if (stroke->alt) stroke->character = 0;
  return true;
}

void Emit(const TermInput& input, std::vector<KeyStroke>& out) {
  KeyStroke stroke;
  if (Translate(input, &stroke) && (stroke.key != Key::None || stroke.character != 0)) {
    out.push_back(stroke);
  }
}

bool IsEscape(const TermInput& input) { return !input.is_key && input.character == 0x1B; }

}  // namespace

std::vector<KeyStroke> KeyDecoder::Feed(const TermInput& input, int64_t now_ms) {
  std::vector<KeyStroke> out = Flush(now_ms);
  now_ = now_ms;
  switch (state_) {
    case State::Ground: Ground(input, out); break;
    case State::Escape: AfterEscape(input, out); break;
    case State::EscapeEscape: AfterEscapeEscape(input, out); break;
    case State::Ss3: AfterSs3(input, out); break;
    case State::Csi: InCsi(input, out); break;
  }
  return out;
}

std::vector<KeyStroke> KeyDecoder::Flush(int64_t now_ms) {
  std::vector<KeyStroke> out;
  if (state_ != State::Ground && now_ms - escape_time_ > delay_) Abandon(out);
  return out;
}

void KeyDecoder::Ground(const TermInput& input, std::vector<KeyStroke>& out) {
  if (IsEscape(input)) {
    state_ = State::Escape;
    escape_time_ = now_;
    return;
  }
  Emit(input, out);
}

void KeyDecoder::AfterEscape(const TermInput& input, std::vector<KeyStroke>& out) {
  // The window runs on from each byte of a sequence.
  escape_time_ = now_;
  alt_sequence_ = false;
  if (IsEscape(input)) {
    // Two ESCs: Esc and the start of another, or Alt with a sequence (ESC ESC O q).
    state_ = State::EscapeEscape;
    return;
  }
  if (!input.is_key && input.character == 'O') {
    state_ = State::Ss3;
    csi_.clear();
    return;
  }
  if (!input.is_key && input.character == '[') {
    state_ = State::Csi;
    csi_.clear();
    return;
  }
  state_ = State::Ground;
  TermInput with_alt = input;
  with_alt.alt = true;
  Emit(with_alt, out);
}

void KeyDecoder::AfterEscapeEscape(const TermInput& input, std::vector<KeyStroke>& out) {
  const bool sequence = !input.is_key && (input.character == 'O' || input.character == '[');
  if (sequence) {
    AfterEscape(input, out);
    alt_sequence_ = true;
    return;
  }
  // The first ESC was Esc; the second goes on as a window of its own.
  out.push_back(KeyStrokeForChar(0x1B));
  state_ = State::Escape;
  AfterEscape(input, out);
}

void KeyDecoder::AfterSs3(const TermInput& input, std::vector<KeyStroke>& out) {
  const char32_t c = input.is_key ? 0 : input.character;
  if (c >= '0' && c <= '9' && csi_.size() < 4) {
    csi_ += static_cast<char>(c);
    escape_time_ = now_;
    return;
  }
  TermInput key;
  if (!input.is_key && Ss3Key(csi_, c, &key)) {
    state_ = State::Ground;
    key.alt = key.alt || alt_sequence_;
    csi_.clear();
    Emit(key, out);
    return;
  }
  Abandon(out);
  Ground(input, out);
}

void KeyDecoder::InCsi(const TermInput& input, std::vector<KeyStroke>& out) {
  const char32_t c = input.is_key ? 0 : input.character;
  if (c >= 0x30 && c <= 0x3F && csi_.size() < 16) {
    csi_ += static_cast<char>(c);
    escape_time_ = now_;
    return;
  }
  TermInput key;
  if (c >= 0x40 && c <= 0x7E && CsiKey(csi_, c, &key)) {
    state_ = State::Ground;
    key.alt = key.alt || alt_sequence_;
    Emit(key, out);
    return;
  }
  Abandon(out);
  Ground(input, out);
}

// An escape sequence that did not complete: what was typed, with Alt on its first key (and
// Esc before it when it followed an ESC of its own).
void KeyDecoder::Abandon(std::vector<KeyStroke>& out) {
  const State state = state_;
  state_ = State::Ground;
  if (alt_sequence_ && (state == State::Ss3 || state == State::Csi)) {
    out.push_back(KeyStrokeForChar(0x1B));
  }
  alt_sequence_ = false;
  switch (state) {
    case State::Ground: return;
    case State::Escape: out.push_back(KeyStrokeForChar(0x1B)); return;
    case State::EscapeEscape:
      out.push_back(KeyStrokeForChar(0x1B));
      out.push_back(KeyStrokeForChar(0x1B));
      return;
    case State::Ss3:
    case State::Csi:
      Emit(TermInput{false, state == State::Ss3 ? U'O' : U'[', TermKey::None, true}, out);
      for (char c : csi_) Emit(TermInput::Char(static_cast<unsigned char>(c)), out);
      csi_.clear();
      return;
  }
}

}  // namespace discorb
