// Terminal input to keystrokes: the US key table for typed characters, and the decoder's
// escape timing and sequences, fed one input at a time with explicit times.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "dosfiles/cp437.h"
#include "tests/console/key_stroke_print.h"

namespace discorb {
namespace {

// The flags follow the order of KeyStroke's members: alt, ctrl, shift. They are all bools, so a
// changed order would still compile and only give wrong expectations.
KeyStroke K(KeyCode key, uint8_t character, bool alt = false, bool ctrl = false,
            bool shift = false) {
  return KeyStroke{key, character, alt, ctrl, shift};
}

TEST(KeyStrokeForCharTest, UsLayout) {
  // Upper case and signs such as '!' differ from their key's plain character by the shift flag.
  // Bytes below 20h are Ctrl with a letter (04h is D, the fourth), except those with a key of
  // their own: 08h, 09h, 0Dh and 1Bh. DEL comes out as Backspace with 08h. 82h has no key on a US
  // keyboard, so its key is 0 and only the character counts.
  struct Case {
    uint8_t character;
    KeyStroke expected;
  } cases[] = {
      {'a', K(Key::A, 'a')},          {'A', K(Key::A, 'A', false, false, true)},
      {'y', K(Key::Y, 'y')},          {'1', K(Key::Digit1, '1')},
      {'6', K(Key::Digit6, '6')},     {'0', K(0x0B, '0')},
      {'!', K(0x02, '!', false, false, true)},
      {'-', K(0x0C, '-')},            {'/', K(0x35, '/')},
      {':', K(0x27, ':', false, false, true)},
      {' ', K(Key::Space, ' ')},      {'\r', K(Key::Enter, 0x0D)},
      {'\t', K(Key::Tab, 0x09)},      {0x08, K(Key::Backspace, 0x08)},
      {0x7F, K(Key::Backspace, 0x08)}, {0x1B, K(Key::Esc, 0x1B)},
      {0x04, K(Key::D, 0x04, false, true)}, {0x01, K(Key::A, 0x01, false, true)},
      {0x1A, K(Key::Z, 0x1A, false, true)}, {0x82, K(0, 0x82)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyStrokeForChar(c.character), c.expected) << int(c.character);
  }
}

TEST(KeyStrokeForCharTest, EveryPrintableCharacterHasAKey) {
  // Stops before 7Fh, which is Backspace and does not keep its character.
  for (int c = 0x20; c < 0x7F; ++c) {
    const KeyStroke stroke = KeyStrokeForChar(static_cast<uint8_t>(c));
    EXPECT_NE(stroke.key, Key::None) << c;
    EXPECT_EQ(stroke.character, c);
  }
  EXPECT_EQ(KeyStrokeForChar('q').key, KeyStrokeForChar('Q').key);
}

// `at` is in the unit of the delay the decoder is given. The times are made up by the test, so no
// case depends on a real clock.
struct Timed {
  TermInput input;
  int64_t at;
};

struct DecoderCase {
  const char* name;
  std::vector<Timed> inputs;
  // Time passing without input is played by one flush at this time; without it, everything
  // expected has to come out of the feeding alone.
  int64_t flush_at;  // -1: no flush
  std::vector<KeyStroke> expected;
};

TermInput C(char32_t c) { return TermInput::Char(c); }
TermInput T(TermKey k) { return TermInput::Key(k); }
// A key of the number pad.
KeyStroke KP(KeyCode key, uint8_t character = 0, bool alt = false) {
  KeyStroke stroke = K(key, character, alt);
  // Set afterwards, as K leaves the flag at its default; the grey keys are expected through K for
  // that reason.
  stroke.keypad = true;
  return stroke;
}

TEST(KeyDecoderTest, Table) {
  // The delay is 50 and has to be exceeded: a lone ESC is still held at 50 and given at 51.
  // Feeding a late character lets the ESC go as well, so ESC at 0 and 'a' at 80 are two keys
  // without a flush. Within the delay ESC makes the next key an Alt key, whose character is 0. An
  // unknown sequence is given back key by key: ESC [ 9 x becomes Alt+[, 9 and x.
  const DecoderCase cases[] = {
      {"letter", {{C('e'), 0}}, -1, {K(Key::E, 'e')}},
      {"lone ESC waits for the delay", {{C(0x1B), 0}}, 50, {}},
      {"lone ESC after the delay", {{C(0x1B), 0}}, 51, {K(Key::Esc, 0x1B)}},
      {"ESC a inside the delay is Alt+A", {{C(0x1B), 0}, {C('a'), 30}}, -1, {K(Key::A, 0, true)}},
      {"ESC E is Alt+E", {{C(0x1B), 0}, {C('E'), 1}}, -1, {K(Key::E, 0, true, false, true)}},
      {"ESC then a too late", {{C(0x1B), 0}, {C('a'), 80}}, -1,
       {K(Key::Esc, 0x1B), K(Key::A, 'a')}},
      {"ESC ESC", {{C(0x1B), 0}, {C(0x1B), 10}}, 100, {K(Key::Esc, 0x1B), K(Key::Esc, 0x1B)}},
      {"ESC then a decoded key is Alt", {{C(0x1B), 0}, {T(TermKey::Down), 5}}, -1,
       {K(Key::Down, 0, true)}},
      {"Ctrl+D", {{C(0x04), 0}}, -1, {K(Key::D, 0x04, false, true)}},
      {"DEL is Backspace", {{C(0x7F), 0}}, -1, {K(Key::Backspace, 0x08)}},
      {"Enter", {{C('\r'), 0}}, -1, {K(Key::Enter, 0x0D)}},
      {"Shift+Tab", {{T(TermKey::BackTab), 0}}, -1, {K(Key::Tab, 0, false, false, true)}},
      {"F1", {{T(TermKey::F1), 0}}, -1, {K(Key::F1, 0)}},
      {"F3", {{T(TermKey::F3), 0}}, -1, {K(Key::F3, 0)}},
      {"F4", {{T(TermKey::F4), 0}}, -1, {K(Key::F4, 0)}},
      {"ESC O S is F4", {{C(0x1B), 0}, {C('O'), 0}, {C('S'), 0}}, -1, {K(Key::F4, 0)}},
      {"ESC [ 1 4 ~ is F4", {{C(0x1B), 0}, {C('['), 0}, {C('1'), 0}, {C('4'), 0}, {C('~'), 0}}, -1,
       {K(Key::F4, 0)}},
      {"Ins", {{T(TermKey::Ins), 0}}, -1, {K(Key::Ins, 0)}},
      {"Ctrl+Right", {{TermInput::Key(TermKey::Right, false, true), 0}}, -1,
       {K(Key::Right, 0, false, true)}},
      {"keypad 7 in application mode", {{C(0x1B), 0}, {C('O'), 0}, {C('w'), 0}}, -1,
       {KP(Key::Home)}},
      {"keypad 5", {{C(0x1B), 0}, {C('O'), 0}, {C('u'), 0}}, -1, {KP(Key::Keypad5)}},
      {"keypad point", {{C(0x1B), 0}, {C('O'), 0}, {C('n'), 0}}, -1, {KP(Key::Del)}},
      {"ESC O A is the grey Up, not the keypad", {{C(0x1B), 0}, {C('O'), 0}, {C('A'), 0}}, -1,
       {K(Key::Up, 0)}},
      {"Alt+keypad 1 as ESC ESC O q", {{C(0x1B), 0}, {C(0x1B), 0}, {C('O'), 0}, {C('q'), 0}},
       -1, {KP(Key::End, 0, true)}},
      {"Alt+keypad 1 as ESC O 3 q", {{C(0x1B), 0}, {C('O'), 0}, {C('3'), 0}, {C('q'), 0}}, -1,
       {KP(Key::End, 0, true)}},
      {"Alt+keypad 7 decoded by the library", {{C(0x1B), 0}, {[] {
         // The flag is set on the finished input, so that Home counts as the pad's 7; ESC before
         // it then adds Alt and leaves the flag standing.
         TermInput home = TermInput::Key(TermKey::Home);
         home.keypad = true;
         return home;
       }(), 1}}, -1, {KP(Key::Home, 0, true)}},
      {"Alt+Up as ESC ESC [ A",
       {{C(0x1B), 0}, {C(0x1B), 0}, {C('['), 0}, {C('A'), 0}}, -1, {K(Key::Up, 0, true)}},
      {"ESC ESC a is Esc and Alt+A", {{C(0x1B), 0}, {C(0x1B), 5}, {C('a'), 6}}, -1,
       {K(Key::Esc, 0x1B), K(Key::A, 0, true)}},
      {"ESC ESC O alone", {{C(0x1B), 0}, {C(0x1B), 0}, {C('O'), 0}}, 100,
       {K(Key::Esc, 0x1B), K(0x18, 0, true, false, true)}},
      {"keypad Enter", {{C(0x1B), 0}, {C('O'), 0}, {C('M'), 0}}, -1, {K(Key::Enter, 0x0D)}},
      {"ESC O alone is Alt+O", {{C(0x1B), 0}, {C('O'), 10}}, 61,
       {K(0x18, 0, true, false, true)}},
      {"ESC [ 2 ~ is Ins", {{C(0x1B), 0}, {C('['), 0}, {C('2'), 0}, {C('~'), 0}}, -1,
       {K(Key::Ins, 0)}},
      {"ESC [ 1 ; 5 D is Ctrl+Left",
       {{C(0x1B), 0}, {C('['), 0}, {C('1'), 0}, {C(';'), 0}, {C('5'), 0}, {C('D'), 0}}, -1,
       {K(Key::Left, 0, false, true)}},
      {"ESC [ Z is Shift+Tab", {{C(0x1B), 0}, {C('['), 0}, {C('Z'), 0}}, -1,
       {K(Key::Tab, 0, false, false, true)}},
      {"unknown sequence gives back its keys",
       {{C(0x1B), 0}, {C('['), 0}, {C('9'), 0}, {C('x'), 0}}, -1,
       {K(0x1A, 0, true), K(0x0A, '9'), K(Key::X, 'x')}},
      {"UTF-8 e acute is 82h", {{C(U'é'), 0}}, -1, {K(0, 0x82)}},
      {"a character CP437 lacks is ignored", {{C(U'€'), 0}, {C('z'), 1}}, -1, {K(Key::Z, 'z')}},
      {"a control glyph is not typed", {{C(U'§'), 0}}, -1, {}},
  };
  for (const DecoderCase& c : cases) {
    // A new decoder for each case, because a held ESC or half a sequence would otherwise join the
    // next case's input.
    KeyDecoder decoder(50);
    std::vector<KeyStroke> out;
    for (const Timed& t : c.inputs) {
      // One input can give several keystrokes or none, since the decoder holds back what may still
      // become a sequence.
      for (const KeyStroke& k : decoder.Feed(t.input, t.at)) out.push_back(k);
    }
    // The flush comes after all the inputs, so its time must not lie before the last of them.
    if (c.flush_at >= 0) {
      for (const KeyStroke& k : decoder.Flush(c.flush_at)) out.push_back(k);
    }
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(KeyDecoderTest, DelayIsTheOneGiven) {
  KeyDecoder decoder(200);
  EXPECT_TRUE(decoder.Feed(C(0x1B), 1000).empty());
  // 100 after the ESC, which a delay of 50 would already have let go; with 200 it is still held,
  // as Pending() tells.
  EXPECT_TRUE(decoder.Flush(1100).empty());
  EXPECT_TRUE(decoder.Pending());
  // 150 after the ESC is within the delay, so both make one Alt+D and nothing stays pending.
  EXPECT_EQ(decoder.Feed(C('d'), 1150), std::vector<KeyStroke>{K(Key::D, 0, true)});
  EXPECT_FALSE(decoder.Pending());
}

TEST(Cp437Test, RoundTripAndGaps) {
  // Getting every byte back requires that no two of them share a Unicode character. 00h and FFh
  // are left out of the round trip.
  for (int byte = 0x01; byte <= 0xFE; ++byte) {
    EXPECT_EQ(Cp437FromUnicode(UnicodeFromCp437(static_cast<uint8_t>(byte))), byte) << byte;
  }
  EXPECT_EQ(UnicodeFromCp437(0xC4), U'─');
  // Bytes below 20h stand for their glyphs here, not for control codes, so 18h is an arrow.
  EXPECT_EQ(UnicodeFromCp437(0x18), U'↑');
  EXPECT_EQ(UnicodeFromCp437(0x19), U'↓');
  EXPECT_EQ(UnicodeFromCp437(0x9A), U'Ü');
  // -1 is no byte, so a missing character cannot be mistaken for one; a caller has to test for it
  // before narrowing the result to 8 bits.
  EXPECT_EQ(Cp437FromUnicode(U'€'), -1);
  EXPECT_EQ(Cp437FromUnicode(U'ñ'), 0xA4);
}

}  // namespace
}  // namespace discorb
