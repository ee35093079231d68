// The ncurses terminal on a pseudo-terminal: what it draws, how it reads keys and the mouse
// through curses, the notice on a small window, and standard output around the full screen.
#include "console/ncurses_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "console/console.h"
#include "tests/console/key_stroke_print.h"

namespace discorb {
namespace {

class PseudoTerminal {
 public:
  PseudoTerminal(int rows, int columns) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_fd_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_fd_ < 0) return;
    Resize(rows, columns);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    in_ = fdopen(dup(slave_fd_), "r");
    out_ = fdopen(dup(slave_fd_), "w");
  }
  ~PseudoTerminal() {
    if (in_ != nullptr) fclose(in_);
    if (out_ != nullptr) fclose(out_);
    if (slave_fd_ >= 0) close(slave_fd_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return in_ != nullptr && out_ != nullptr; }
  int slave_fd() const { return slave_fd_; }
  void Resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(slave_fd_, TIOCSWINSZ, &size);
  }
  // The terminal goes away, as when its window is closed.
  void Hangup() {
    close(master_);
    master_ = -1;
  }
  void Send(std::string_view bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Everything the program has written to the terminal so far.
  std::string Output() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      output_.append(buffer, static_cast<size_t>(n));
    }
    return output_;
  }
  NcursesBackend::Options Options() const {
    NcursesBackend::Options options;
    options.in = in_;
    options.out = out_;
    options.term = "xterm-256color";
    options.handle_signals = false;
    return options;
  }

 private:
  int master_ = -1;
  int slave_fd_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  std::string output_;
};

class NcursesBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
    unsetenv("LINES");
    unsetenv("COLUMNS");
  }
  KeyStroke NextKey(Console& console) {
    KeyCode key;
    uint8_t character;
    ReadKey(console, &key, &character);
    ShiftState shift;
    ReadShiftState(console, &shift);
    return KeyStroke{key, character, shift.AltDown, shift.CtrlDown, shift.LeftShiftDown};
  }
  // The next key, or none after five seconds (a key the backend lost).
  std::optional<KeyStroke> KeyWithin(Console& console) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!KeyAvailable(console)) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return NextKey(console);
  }
  PseudoTerminal pty{25, 80};
};

TEST_F(NcursesBackendTest, DrawsCellsAsUnicodeWithColours) {
  NcursesBackend backend(pty.Options());
  Console console(backend);
  DrawBox(console, {1, 1, 3, 10}, 1, TextColour{14, 1, false});
  WriteText(console, 2, 3, "Caf\x82", TextColour{15, 4, false});
  WriteUnicodeText(console, 3, 3, U"\u0416", TextColour{});  // a cell of its own character
  backend.Present(console.screen);
  const std::string output = pty.Output();
  EXPECT_NE(output.find("╔════════╗"), std::string::npos);
  EXPECT_NE(output.find("Café"), std::string::npos);
  EXPECT_NE(output.find("Ж"), std::string::npos);
  EXPECT_NE(output.find("\033[97m"), std::string::npos);  // bright white
  EXPECT_NE(output.find("\033[41m"), std::string::npos);  // red background
  // Nothing changed: nothing is sent.
  const size_t before = pty.Output().size();
  backend.Present(console.screen);
  EXPECT_EQ(pty.Output().size(), before);
}

TEST_F(NcursesBackendTest, ReadsKeysThroughCurses) {
  NcursesBackend backend(pty.Options());
  Console console(backend);
  backend.Present(console.screen);
  pty.Send("x\033d\033[A\033[2~\033[Z\004\303\251");
  const KeyStroke expected[] = {
      {Key::X, 'x', false, false, false}, {Key::D, 0, true, false, false},
      {Key::Up, 0, false, false, false},  {Key::Ins, 0, false, false, false},
      {Key::Tab, 0, false, false, true},  {Key::D, 0x04, false, true, false},
      {0, 0x82, false, false, false},
  };
  for (const KeyStroke& stroke : expected) EXPECT_EQ(NextKey(console), stroke);
  pty.Send("\033");
  EXPECT_EQ(NextKey(console), (KeyStroke{Key::Esc, 0x1B}));
}

// The number pad in application mode and the modified cursor keys, which curses decodes by
// the terminal description's names for them; with Alt, the number pad types codes into a
// field that takes them.
TEST_F(NcursesBackendTest, ReadsTheNumberPadAndModifiedCursorKeys) {
  NcursesBackend backend(pty.Options());
  Console console(backend);
  backend.Present(console.screen);
  pty.Send("\033Or\033Op\033Ox\033Oq\033[1;5A\033Ok");
  const KeyStroke expected[] = {
      {Key::Down, 0}, {Key::Ins, 0}, {Key::Up, 0}, {Key::End, 0},
      {Key::Up, 0, false, true, false}, {0x0D, '+', false, false, true},
  };
  for (const KeyStroke& stroke : expected) ASSERT_EQ(KeyWithin(console), stroke);
  AcceptCharacterCodes(console, true);
  pty.Send("\033\033Oq\033\033Orx");  // Alt with 1 and 2 of the number pad, then x
  ASSERT_EQ(KeyWithin(console), (KeyStroke{Key::None, 12}));
  ASSERT_EQ(KeyWithin(console), (KeyStroke{Key::X, 'x'}));
}

// A termination signal that came while the program was busy (held back meanwhile) ends the
// next wait, even with a key waiting; every later wait ends too, the first alone marked as
// the one that noticed it. The terminal stays up for the program to finish its work.
TEST_F(NcursesBackendTest, ASignalEndsEveryWaitFromTheNextOn) {
  NcursesBackend::Options options = pty.Options();
  options.handle_signals = true;
  NcursesBackend backend(options);
  Console console(backend);
  backend.Present(console.screen);
  ASSERT_EQ(raise(SIGTERM), 0);  // held: this process goes on
  pty.Send("x");
  for (bool first : {true, false}) {
    try {
      NextKey(console);
      ADD_FAILURE() << "a key was read";
    } catch (const TerminationRequested& termination) {
      EXPECT_EQ(termination.signal_number, SIGTERM);
      EXPECT_EQ(termination.first_notice, first);
    }
  }
  backend.Present(console.screen);  // still drawn: not restored yet
  backend.Restore();
}

// Another program gets the terminal: curses leaves the full screen before it starts (the
// normal screen comes back), the exit status is handed back, and the next presentation takes
// the full screen again and draws every cell, whatever the program left on the terminal.
TEST_F(NcursesBackendTest, AProgramRunsOnTheTerminalAndTheScreenComesBackWhole) {
  NcursesBackend backend(pty.Options());
  Console console(backend);
  WriteText(console, 10, 20, "THE SCREEN", TextColour{});
  backend.Present(console.screen);
  const size_t before = pty.Output().size();
  EXPECT_EQ(RunProgram(console, {"sh", "-c", "exit 3"}), 3);
  const std::string handed = pty.Output().substr(before);
  EXPECT_NE(handed.find("\033[?1049l"), std::string::npos);  // back to the normal screen
  EXPECT_EQ(handed.find("THE SCREEN"), std::string::npos);
  backend.Present(console.screen);
  const std::string back = pty.Output().substr(before + handed.size());
  EXPECT_NE(back.find("\033[?1049h"), std::string::npos);
  EXPECT_NE(back.find("THE SCREEN"), std::string::npos);  // drawn although unchanged
  EXPECT_EQ(RunProgram(console, {"no-such-program-discorb-test"}), -1);
  backend.Restore();
}

// A Ctrl+C typed in the program, which the terminal sends to discorb too, is dropped; a
// SIGHUP is held until discorb's next input wait, which it then ends.
TEST_F(NcursesBackendTest, WhileAProgramRunsInterruptsAreDroppedAndHangupsHeld) {
  NcursesBackend::Options options = pty.Options();
  options.handle_signals = true;
  NcursesBackend backend(options);
  Console console(backend);
  backend.Present(console.screen);
  EXPECT_EQ(RunProgram(console, {"sh", "-c", "kill -INT $PPID; kill -HUP $PPID"}), 0);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGINT));
  EXPECT_TRUE(sigismember(&pending, SIGHUP));
  pty.Send("x");
  try {
    NextKey(console);
    ADD_FAILURE() << "a key was read";
  } catch (const TerminationRequested& termination) {
    EXPECT_EQ(termination.signal_number, SIGHUP);
  }
  backend.Restore();
}

// A stop of the job while the program runs (Ctrl+Z in vi stops its whole process group)
// stops discorb as it is: no handler of discorb's or curses' takes SIGTSTP meanwhile, so
// nothing takes the screen and the terminal's mode back from the editor. Afterwards the
// handler is back.
void NoteStop(int) {}

TEST_F(NcursesBackendTest, WhileAProgramRunsAStopOfTheJobStopsDiscorbAsItIs) {
  NcursesBackend::Options options = pty.Options();
  options.handle_signals = true;
  NcursesBackend backend(options);
  Console console(backend);
  backend.Present(console.screen);
  struct sigaction noting {};
  noting.sa_handler = NoteStop;
  sigemptyset(&noting.sa_mask);
  struct sigaction before {};
  sigaction(SIGTSTP, &noting, &before);
  char folder[] = "/tmp/discorb-stop-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string seen = std::string(folder) + "/signals";
  // The parent's caught and ignored signals, as hexadecimal masks, as the child sees them.
  EXPECT_EQ(RunProgram(console, {"sh", "-c", "grep -E '^Sig(Cgt|Ign):' /proc/$PPID/status >\"$1\"",
                                 "sh", seen}),
            0);
  std::ifstream masks(seen);
  std::string name;
  std::string hex;
  int read = 0;
  while (masks >> name >> hex) {
    ++read;
    const unsigned long long mask = std::stoull(hex, nullptr, 16);
    EXPECT_EQ(mask >> (SIGTSTP - 1) & 1, 0u) << name;
  }
  EXPECT_EQ(read, 2);
  struct sigaction after {};
  sigaction(SIGTSTP, &before, &after);
  EXPECT_EQ(after.sa_handler, NoteStop);
  std::remove(seen.c_str());
  rmdir(folder);
  backend.Restore();
}

TEST_F(NcursesBackendTest, ATerminalThatGoesAwayCountsAsSighup) {
  NcursesBackend backend(pty.Options());
  Console console(backend);
  backend.Present(console.screen);
  pty.Hangup();
  try {
    NextKey(console);
    ADD_FAILURE() << "a key was read";
  } catch (const TerminationRequested& termination) {
    EXPECT_EQ(termination.signal_number, SIGHUP);
    EXPECT_TRUE(termination.first_notice);
  }
  EXPECT_THROW(NextKey(console), TerminationRequested);
  backend.Restore();
}

TEST_F(NcursesBackendTest, MouseClickHoldsTheButtonAtItsCell) {
  NcursesBackend backend(pty.Options());
  Console console(backend);
  InitMouse(console);
  ASSERT_TRUE(console.MousePresent);
  backend.Present(console.screen);
  pty.Send("\033[<0;31;10M\033[<0;31;10m");
  WaitForInput(console);
  EXPECT_EQ(MouseButtons(console), 1);
  EXPECT_EQ(MouseRow(console), 9);
  EXPECT_EQ(MouseColumn(console), 30);
  WaitMouseRelease(console);
  EXPECT_EQ(MouseButtons(console), 0);
}

// On a 120 x 40 terminal the screen stands at row 7, column 20: a click is taken at the
// screen's cell under it, and one in the margin around the screen is no click at all.
TEST_F(NcursesBackendTest, OnALargerTerminalClicksLandOnTheCentredScreen) {
  pty.Resize(40, 120);
  NcursesBackend backend(pty.Options());
  Console console(backend);
  InitMouse(console);
  ASSERT_TRUE(console.MousePresent);
  WriteText(console, 0, 0, "TOP LEFT", TextColour{});
  backend.Present(console.screen);
  // The text goes out right after the move to row 8, column 21 (from 1), colours between.
  const std::string drawn = pty.Output();
  const size_t moved = drawn.find("\033[8;21H");
  ASSERT_NE(moved, std::string::npos);
  const size_t text = drawn.find("TOP LEFT", moved);
  ASSERT_NE(text, std::string::npos);
  EXPECT_EQ(drawn.substr(moved + 7, text - moved - 7).find('H'), std::string::npos);
  pty.Send("\033[<0;1;1M\033[<0;1;1m\033[<0;120;40M\033[<0;120;40m\033[<0;20;12M\033[<0;20;12m");
  pty.Send("\033[<0;53;19M\033[<0;53;19m");
  WaitForInput(console);
  EXPECT_EQ(MouseButtons(console), 1);
  EXPECT_EQ(MouseRow(console), 11);
  EXPECT_EQ(MouseColumn(console), 32);
  WaitMouseRelease(console);
  EXPECT_FALSE(KeyAvailable(console));
  EXPECT_EQ(MouseButtons(console), 0);
}

TEST_F(NcursesBackendTest, SmallWindowShowsANoticeAndDropsBlindKeys) {
  pty.Resize(20, 70);
  NcursesBackend backend(pty.Options());
  Console console(backend);
  WriteText(console, 0, 0, "MENU", TextColour{});
  backend.Present(console.screen);
  EXPECT_NE(pty.Output().find("Please enlarge the window to at least 80 x 25."),
            std::string::npos);
  EXPECT_EQ(pty.Output().find("MENU"), std::string::npos);
  pty.Send("q");
  KeyAvailable(console);
  EXPECT_FALSE(KeyAvailable(console));
}

TEST_F(NcursesBackendTest, StandardOutputBeforeAndDuringTheFullScreen) {
  NcursesBackend backend(pty.Options());
  Console console(backend);
  testing::internal::CaptureStdout();
  WriteConsoleLine(console, "Please wait");
  backend.Present(console.screen);
  WriteConsoleLine(console, "kept");
  const std::string during = testing::internal::GetCapturedStdout();
  EXPECT_EQ(during, "Please wait\n\r");
  testing::internal::CaptureStdout();
  backend.Restore();
  backend.Restore();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "kept\n\r");
}

// Lines written before the full screen are on the normal screen, just above the cursor: once
// the terminal shows that screen again (rmcup), they are erased (up one line per line feed,
// clear to the end), so that "Please wait ..." does not stay on the shell's screen.
TEST_F(NcursesBackendTest, LinesBeforeTheFullScreenAreErasedWhenItEnds) {
  NcursesBackend::Options options = pty.Options();
  options.standard_output = pty.slave_fd();
  NcursesBackend backend(options);
  Console console(backend);
  WriteConsoleLine(console, "Please wait");
  WriteConsoleLine(console, "reading");
  backend.Present(console.screen);
  backend.Restore();
  const std::string output = pty.Output();
  const size_t leave = output.find("\033[?1049l");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_LT(output.find("reading"), output.find("\033[?1049h"));
  EXPECT_NE(output.find("\r\033[A\033[A\033[J", leave), std::string::npos) << output.substr(leave);
}

// A program run on the terminal (the user's editor) may write on the normal screen below
// those lines, so they are erased as the full screen is first left for it, not afterwards.
TEST_F(NcursesBackendTest, LinesBeforeTheFullScreenAreErasedBeforeAProgramRuns) {
  NcursesBackend::Options options = pty.Options();
  options.standard_output = pty.slave_fd();
  NcursesBackend backend(options);
  Console console(backend);
  WriteConsoleLine(console, "Please wait");
  backend.Present(console.screen);
  const size_t before = pty.Output().size();
  EXPECT_EQ(RunProgram(console, {"sh", "-c", "echo EDITOR SAYS"}), 0);
  const std::string handed = pty.Output().substr(before);
  const size_t erased = handed.find("\r\033[A\033[J");
  ASSERT_NE(erased, std::string::npos) << handed;
  EXPECT_LT(handed.find("\033[?1049l"), erased);
  EXPECT_LT(erased, handed.find("EDITOR SAYS"));
  backend.Present(console.screen);
  const size_t back = pty.Output().size();
  backend.Restore();
  EXPECT_EQ(pty.Output().find("\033[J", back), std::string::npos);  // not a second time
}

TEST(EscapeDelayTest, FromTheEnvironment) {
  const struct {
    const char* value;
    int delay;
  } cases[] = {{nullptr, 50}, {"", 50}, {"25", 25}, {"0", 0}, {"abc", 50}, {"-5", 50}};
  for (const auto& c : cases) {
    if (c.value == nullptr) {
      unsetenv("ESCDELAY");
    } else {
      setenv("ESCDELAY", c.value, 1);
    }
    EXPECT_EQ(EscapeDelayFromEnvironment(), c.delay) << (c.value ? c.value : "unset");
  }
  unsetenv("ESCDELAY");
}

TEST(CheckTerminalTest, RefusesRedirectedStreams) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) GTEST_SKIP() << "run on a terminal";
  std::string message;
  EXPECT_FALSE(NcursesBackend::CheckTerminal(&message));
  EXPECT_NE(message.find("terminal"), std::string::npos);
}

}  // namespace
}  // namespace discorb
