// A scripted terminal for tests. A test queues keystrokes and mouse events; the program
// receives them as it asks for input: each poll that waits hands over the next scripted event
// (a click is a press and then a release), so the program sees the script in order and one
// step at a time, as a user who acts only when the program waits. The release of a click comes
// at the program's next wait, or once the program has looked at the held button for a while
// without waiting, so that the dialogues can see where the click was. Events scripted while
// type-ahead is on arrive on any poll, as keys typed while the program was busy.
// When the program waits and the script has run dry, TestScriptRanDry is thrown: the test
// fails instead of hanging. A scripted signal (SIGTERM, SIGHUP) arrives once everything
// scripted before it has been handed over: from then on every wait throws
// TerminationRequested, as the real terminal's waits do, and what was scripted after it is
// never delivered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <string_view>

#include "console/input_queue.h"
#include "console/terminal_backend.h"

namespace discorb {

// Not a std::exception, so that no handler of the program can take it.
struct TestScriptRanDry {
  std::string screen;  // the screen as the program waited, for the failure message
};

class TestBackend : public TerminalBackend {
 public:
  // Each character as the keystroke that types it (KeyStrokeForChar).
  void Type(std::string_view text);
  void Press(KeyCode key, uint8_t character = 0);
  void PressAlt(KeyCode key);
  void PressCtrl(KeyCode key);  // the control character for letters
  void PressShift(KeyCode key);
  void PressStroke(const KeyStroke& stroke);
  // A press of `button` (1 left, 2 right) at the cell and its release.
  void Click(int row, int column, uint8_t button = 1);
  void MouseDown(int row, int column, uint8_t buttons);
  void MouseUp();
  // While on, what is scripted reaches the program on any poll, even one that does not wait.
  void SetTypeAhead(bool on) { type_ahead_ = on; }
  void SetMousePresent(bool present) { mouse_present_ = present; }
  // The signal arrives after the events scripted so far.
  void Signal(int signal_number);
  // What RunProgram does in place of running a program (a scripted editor): it gets the
  // arguments and returns the exit status. Without one, no program can be started (-1).
  using ProgramRunner = std::function<int(const std::vector<std::string>& argv)>;
  void SetProgramRunner(ProgramRunner runner) { runner_ = std::move(runner); }
  int ProgramRuns() const { return program_runs_; }

  const std::string& StandardOutput() const { return standard_output_; }
  int BellCount() const { return bells_; }
  int PresentCount() const { return presents_; }
  size_t Remaining() const { return script_.size(); }

  void Present(const Screen& screen) override;
  void PollInput(const Screen& screen, bool wait, std::deque<KeyStroke>& keys,
                 MouseState& mouse) override;
  bool MousePresent() override { return mouse_present_; }
  void WriteStandardOutput(std::string_view bytes) override;
  void Bell() override { ++bells_; }
  void Restore() override {}
  int RunProgram(const std::vector<std::string>& argv) override;

 private:
  InputQueue script_{true};
  size_t scripted_ = 0;  // events scripted so far
  int signal_ = 0;
  size_t signal_after_ = 0;  // events to hand over before the signal
  bool signal_noticed_ = false;
  bool type_ahead_ = false;
  bool mouse_present_ = true;
  std::string standard_output_;
  int bells_ = 0;
  int presents_ = 0;
  ProgramRunner runner_;
  int program_runs_ = 0;
};

}  // namespace discorb
