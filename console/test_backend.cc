// The scripted terminal: the script is an input queue in scripted mode, handed over one event
// per waiting poll (see test_backend.h).
#include "console/test_backend.h"

#include "console/key_decoder.h"

namespace discorb {

void TestBackend::Type(std::string_view text) {
  for (char c : text) PressStroke(KeyStrokeForChar(static_cast<uint8_t>(c)));
}

void TestBackend::Press(KeyCode key, uint8_t character) {
  KeyStroke stroke;
  stroke.key = key;
  stroke.character = character;
  PressStroke(stroke);
}

void TestBackend::PressAlt(KeyCode key) {
  KeyStroke stroke;
  stroke.key = key;
  stroke.alt = true;
  PressStroke(stroke);
}

void TestBackend::PressCtrl(KeyCode key) {
  KeyStroke stroke;
  stroke.key = key;
  stroke.ctrl = true;
  // The letter keys type their control character with Ctrl.
  for (int c = 1; c <= 0x1A; ++c) {
    // Searches the letters for the one whose keystroke has this key: the key of 'c' matches at c =
    // 3, so 03h is stored. A key no letter gives keeps the character it started with.
    if (KeyStrokeForChar(static_cast<uint8_t>('a' + c - 1)).key == key) {
      stroke.character = static_cast<uint8_t>(c);
    }
  }
  PressStroke(stroke);
}

void TestBackend::PressShift(KeyCode key) {
  KeyStroke stroke;
  stroke.key = key;
  stroke.shift = true;
  PressStroke(stroke);
}

void TestBackend::PressStroke(const KeyStroke& stroke) {
  script_.PushKey(stroke, type_ahead_);
  // Must rise by one with each event pushed, since PollInput subtracts the queue's size from it to
  // learn how many were handed over.
  ++scripted_;
}

// A second call replaces both the number and the point of arrival.
void TestBackend::Signal(int signal_number) {
  signal_ = signal_number;
  signal_after_ = scripted_;
}

void TestBackend::Click(int row, int column, uint8_t button) {
  MouseDown(row, column, button);
  MouseUp();
}

void TestBackend::MouseDown(int row, int column, uint8_t buttons) {
  script_.PushMouse(row, column, buttons, type_ahead_);
  ++scripted_;
}

void TestBackend::MouseUp() {
  script_.PushMouse(-1, -1, 0, type_ahead_);
  ++scripted_;
}

void TestBackend::Present(const Screen&) { ++presents_; }

void TestBackend::PollInput(const Screen& screen, bool wait, std::deque<KeyStroke>& keys,
                            MouseState& mouse) {
  if (wait) {
    Present(screen);
    // With three keys before the signal and two after, the wait that finds two left throws, as 5 -
    // 2 reaches 3. Tested before the empty script, so a signal scripted last is not taken for a
    // script run dry.
    if (signal_ != 0 && scripted_ - script_.size() >= signal_after_) {
      const bool first = !signal_noticed_;
      signal_noticed_ = true;
      throw TerminationRequested{signal_, first};
    }
    if (script_.empty()) throw TestScriptRanDry{screen.Dump()};
  }
  script_.Deliver(wait, keys, mouse);
}

void TestBackend::WriteStandardOutput(std::string_view bytes) {
  standard_output_ += bytes;
  // A BEL is counted here and also stays in the recorded text, whereas Bell() only counts.
  for (char c : bytes) {
    if (c == '\x07') ++bells_;
  }
}

int TestBackend::RunProgram(const std::vector<std::string>& argv) {
  // Counts attempts, including those that return -1 for want of a runner.
  ++program_runs_;
  return runner_ ? runner_(argv) : -1;
}

}  // namespace discorb
