// Typing character codes, for a field whose text goes to a printer as it is (control codes
// included), which a terminal cannot type directly: Ctrl+V and then a key gives that key's
// code, the readline convention (Ctrl+V Esc is 1Bh, Ctrl+V Ctrl+L is 0Ch, Ctrl+V a is a small
// a); Alt held while typing a code in decimal gives that code, the PC convention, from the
// number pad where the terminal tells its keys apart and from the top row, which most
// terminals send alike. A terminal reports no release of Alt, so a code ends after its third
// digit, as soon as no further digit could keep it below 256, or at the next other key.
//
// A code comes out as the PC keyboard delivers a character typed that way: a keystroke with no
// key of its own (key 0) and the code as its character. The entry is fed the keystrokes as
// they arrive and is a plain value, so that it is tested without a terminal.
#pragma once

#include <vector>

#include "console/keys.h"

namespace discorb {

// The digit of an Alt+digit keystroke, on the number pad or the top row; -1 for any other.
int AltDigit(const KeyStroke& stroke);

class ControlCodeEntry {
 public:
  // The keystrokes that `stroke` completes: none while a code is being typed, a code, the
  // stroke itself, or a code that the stroke ended followed by the stroke.
  std::vector<KeyStroke> Feed(const KeyStroke& stroke);
  // Forgets a code half typed.
  void Reset() { *this = ControlCodeEntry(); }

 private:
  bool quoting_ = false;  // Ctrl+V was pressed: the next key is taken as its code
  int digits_ = 0;        // Alt digits typed so far of the code being typed
  int value_ = 0;
};

}  // namespace discorb
