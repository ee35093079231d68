// Typing character codes: Ctrl+V and a key, Alt and the digits of a code from the number
// pad or the top row, fed one keystroke at a time; and the console reading them while a
// field takes them, and not otherwise.
#include "console/control_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/test_backend.h"
#include "tests/console/key_stroke_print.h"

namespace discorb {
namespace {

// The key and the byte are given separately because a Ctrl stroke carries both: Ctrl+W is Key::W
// with 0x17, and a field that takes no codes sees the pair as it is.
KeyStroke Ctrl(KeyCode key, uint8_t character) {
  KeyStroke stroke{key, character};
  stroke.ctrl = true;
  return stroke;
}
// The character is 0, and `keypad` alone tells a digit of the pad from a grey cursor key: Alt with
// Key::End is the digit 1 when it is set and passes through as End when it is not.
KeyStroke Alt(KeyCode key, bool keypad) {
  KeyStroke stroke{key, 0};
  stroke.alt = true;
  stroke.keypad = keypad;
  return stroke;
}
// Alt with a digit of the number pad (whose keys share the cursor keys' codes).
KeyStroke AltPad(int digit) {
  // The digit is the index, so it must be 0 to 9: Pad[1] is End, Pad[7] is Home.
  constexpr KeyCode Pad[] = {Key::Ins, Key::End, Key::Down, Key::PgDn, Key::Left,
                             Key::Keypad5, Key::Right, Key::Home, Key::Up, Key::PgUp};
  return Alt(Pad[digit], true);
}
// Alt with a digit of the top row (1..9 are 02h..0Ah, 0 is 0Bh).
KeyStroke AltTop(int digit) { return Alt(static_cast<KeyCode>(digit == 0 ? 0x0B : digit + 1), false); }
// A finished code has no key, which keeps it apart from the same character typed: Code('a') is
// Key::None with 'a', KeyStrokeForChar('a') is Key::A with 'a'.
KeyStroke Code(uint8_t code) { return KeyStroke{Key::None, code}; }
const KeyStroke CtrlV = Ctrl(Key::V, 0x16);

TEST(ControlCodeEntryTest, Table) {
  struct Case {
    const char* name;
    std::vector<KeyStroke> typed;
    std::vector<KeyStroke> given;
  };
  // A number ends by itself once another digit could not keep it within 255, or at its third
  // digit. After 2 7 the least would be 270, so 27 comes out at once; after 1 2 the codes 120 to
  // 129 are still possible, so the entry holds back. 2 5 6 gives 256 mod 256 = 0. A stroke that is
  // no digit ends a waiting number and then counts itself, so one stroke can give two.
  const Case cases[] = {
      {"Ctrl+V Esc", {CtrlV, KeyStrokeForChar(0x1B)}, {Code(0x1B)}},
      {"Ctrl+V Ctrl+L", {CtrlV, KeyStrokeForChar(0x0C)}, {Code(0x0C)}},
      {"Ctrl+V Enter", {CtrlV, KeyStrokeForChar('\r')}, {Code(0x0D)}},
      {"Ctrl+V a small letter", {CtrlV, KeyStrokeForChar('a')}, {Code('a')}},
      {"Ctrl+V Ctrl+V", {CtrlV, CtrlV}, {Code(0x16)}},
      {"Ctrl+V Ctrl+2 is code 0", {CtrlV, KeyStrokeForChar(0x00)}, {Code(0x00)}},
      {"Ctrl+V a key without a code", {CtrlV, KeyStrokeForTermKey(TermKey::Left)},
       {KeyStrokeForTermKey(TermKey::Left)}},
      {"Alt 2 7 ends as no third digit fits", {AltPad(2), AltPad(7)}, {Code(27)}},
      {"Alt 1 2 waits for a third digit", {AltPad(1), AltPad(2)}, {}},
      {"Alt 1 2 then a key", {AltPad(1), AltPad(2), KeyStrokeForChar('A')},
       {Code(12), KeyStrokeForChar('A')}},
      {"Alt 1 2 then Enter", {AltPad(1), AltPad(2), KeyStrokeForChar('\r')},
       {Code(12), KeyStrokeForChar('\r')}},
      {"Alt 0 0 7 ends at the third digit", {AltPad(0), AltPad(0), AltPad(7)}, {Code(7)}},
      {"Alt 2 5 5", {AltPad(2), AltPad(5), AltPad(5)}, {Code(255)}},
      {"Alt 2 5 6 wraps as on a PC", {AltPad(2), AltPad(5), AltPad(6)}, {Code(0)}},
      {"Alt 6 5 on the top row", {AltTop(6), AltTop(5)}, {Code(65)}},
      {"a code then another", {AltPad(2), AltPad(7), AltPad(6), AltPad(9)}, {Code(27), Code(69)}},
      {"Alt 1 then Ctrl+V Esc", {AltPad(1), CtrlV, KeyStrokeForChar(0x1B)},
       {Code(1), Code(0x1B)}},
      {"plain keys pass", {KeyStrokeForChar('x'), Ctrl(Key::W, 0x17)},
       {KeyStrokeForChar('x'), Ctrl(Key::W, 0x17)}},
      {"Alt with a letter passes", {Alt(Key::A, false)}, {Alt(Key::A, false)}},
      {"Alt with a grey cursor key passes", {Alt(Key::End, false)}, {Alt(Key::End, false)}},
  };
  for (const Case& c : cases) {
    // A new entry for each case, since some leave a number waiting: the 1 2 of one case would
    // otherwise run into the digits of the next.
    ControlCodeEntry entry;
    std::vector<KeyStroke> given;
    for (const KeyStroke& stroke : c.typed) {
      // One stroke may give nothing, one stroke or two, so the results are joined and only their
      // order is compared, not the stroke at which each came out.
      for (const KeyStroke& out : entry.Feed(stroke)) given.push_back(out);
    }
    EXPECT_EQ(given, c.given) << c.name;
  }
}

class CharacterCodesTest : public ::testing::Test {
 protected:
  // `count` is the number of keystrokes the program gets, not of those pressed: Ctrl+V and Esc are
  // two presses but one read.
  std::vector<std::pair<KeyCode, uint8_t>> ReadAll(int count) {
    std::vector<std::pair<KeyCode, uint8_t>> read;
    for (int i = 0; i < count; ++i) {
      KeyCode key = Key::None;
      uint8_t character = 0;
      ReadKey(console, &key, &character);
      read.emplace_back(key, character);
    }
    return read;
  }
  // Declared before the console, which is built on it: members are constructed in this order and
  // destroyed in the reverse.
  TestBackend terminal;
  Console console{terminal};
};

TEST_F(CharacterCodesTest, AFieldThatTakesCodesReadsThemAsKeystrokesOfTheirOwn) {
  AcceptCharacterCodes(console, true);
  terminal.PressStroke(CtrlV);
  terminal.Press(Key::Esc, 0x1B);
  terminal.PressStroke(AltPad(1));
  terminal.PressStroke(AltPad(2));
  terminal.Type("\r");
  const std::vector<std::pair<KeyCode, uint8_t>> expected = {
      {Key::None, 0x1B}, {Key::None, 12}, {Key::Enter, 0x0D}};
  // Five presses make three reads; the Enter both ends the 12 and is read after it as itself.
  EXPECT_EQ(ReadAll(3), expected);
  EXPECT_EQ(terminal.Remaining(), 0u);
}

TEST_F(CharacterCodesTest, OtherwiseCtrlVAndAltDigitsAreKeysLikeAnyOther) {
  terminal.PressStroke(CtrlV);
  terminal.PressStroke(AltPad(1));
  const std::vector<std::pair<KeyCode, uint8_t>> expected = {{Key::V, 0x16}, {Key::End, 0}};
  EXPECT_EQ(ReadAll(2), expected);
}

TEST_F(CharacterCodesTest, LeavingTheFieldDropsACodeHalfTyped) {
  AcceptCharacterCodes(console, true);
  terminal.PressStroke(AltPad(1));
  terminal.PressStroke(AltPad(2));
  terminal.Type("\r");
  // To give the 12 the console has to take the Enter from the terminal first, so the Enter is
  // already held when the codes are switched off.
  EXPECT_EQ(ReadAll(1), (std::vector<std::pair<KeyCode, uint8_t>>{{Key::None, 12}}));
  AcceptCharacterCodes(console, false);
  // The Enter that ended the code is still to be read; a new half code is not.
  terminal.PressStroke(AltPad(3));
  const std::vector<std::pair<KeyCode, uint8_t>> expected = {{Key::Enter, 0x0D},
                                                             {Key::PgDn, 0}};
  EXPECT_EQ(ReadAll(2), expected);
}

}  // namespace
}  // namespace discorb
