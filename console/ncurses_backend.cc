// The ncursesw terminal (see ncurses_backend.h). The buffer last handed to curses is kept, so
// each presentation draws only the runs of cells that changed; a resize or a return from the
// "too small" notice draws everything again; each update goes to the terminal in one write.
// On a terminal larger than 80 x 25 the screen
// stands centred with blanks around it (PlaceScreen), and a mouse event is taken at the
// screen cell under the pointer; one outside the screen is on nothing of the program's. Input is read without blocking until none is
// left; waiting happens in ppoll on the terminal, never in a loop. curses waits the escape
// delay itself after an ESC, so an ESC that nothing followed at once is a lone Esc.
#include "console/ncurses_backend.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "dosfiles/cp437.h"
#include "console/child_program.h"
#include "console/curses_keys.h"
#include "console/curses_mapping.h"
#include "console/input_queue.h"
#include "console/key_decoder.h"
#include "console/stdout_backend.h"
#include "console/terminal_signals.h"

// Last: term.h defines a macro for every capability name; the ones that clash go.
#include <curses.h>
#include <term.h>
#undef buttons
#undef lines
#undef columns

namespace discorb {
namespace {

constexpr const char* SizeNotice = "Please enlarge the window to at least 80 x 25.";

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// Wide characters need a character-type locale that can encode them.
void UseUtf8Locale() {
  setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

int EscapeDelayFromEnvironment() {
  const char* value = std::getenv("ESCDELAY");
  if (value == nullptr || *value == '\0') return 50;
  char* end = nullptr;
  const long delay = std::strtol(value, &end, 10);
  if (*end != '\0' || delay < 0 || delay > 10000) return 50;
  return static_cast<int>(delay);
}

struct NcursesBackend::State {
  Options options;
  SCREEN* curses = nullptr;
  bool started = false;
  bool restored = false;
  bool too_small = false;
  ScreenPlacement place;  // of the screen on the terminal
  int mouse_known = -1;  // before start: -1 not yet asked, else 0/1

  termios original_mode{};
  bool have_mode = false;
  TerminalSignals signals;
  bool terminal_gone = false;        // the input reported a hang-up
  bool termination_noticed = false;  // a wait has thrown TerminationRequested already

  // Curses colours and attributes of each attribute byte.
  std::array<attr_t, 256> attributes{};
  std::array<short, 256> pairs{};
  CursesKeyTable keys;
  KeyDecoder decoder{50};
  InputQueue queue{false};
  uint8_t buttons = 0;

  Screen latest;  // what the program last asked to show
  Screen shown;   // what curses has been given
  bool shown_valid = false;
  int cursor_visibility = -1;

  std::string held_output;
  // Standard output before the full screen: the line feeds written and whether text
  // follows the last one, and what erases those lines once the normal screen is back.
  int lines_before_start = 0;
  bool text_after_last_line = false;
  std::string erase_before_start;

  FILE* in() const { return options.in != nullptr ? options.in : stdin; }
  FILE* out() const { return options.out != nullptr ? options.out : stdout; }

  void Start();
  void SetUpColours();
  std::string ResetBytes() const;
  void CheckSize();
  void Resized();
  void Draw(const Screen& screen);
  void DrawRun(const Screen& screen, const CellRun& run);
  void PlaceCursor(const Screen& screen);
  void ReadAvailable();
  void TakeStrokes(const std::vector<KeyStroke>& strokes);
  void TakeMouse();
  void NoteOutputBeforeStart(std::string_view bytes);
  std::string EraseBytes() const;
  // Throws TerminationRequested when a termination signal has arrived or the terminal is gone.
  void NoticeTermination();
  void Stop();
};

void NcursesBackend::State::Start() {
  if (started || restored) return;
  UseUtf8Locale();
  have_mode = tcgetattr(fileno(in()), &original_mode) == 0;
  if (options.handle_signals) {
    signals.Install(fileno(in()), fileno(out()), have_mode ? &original_mode : nullptr);
  }
  const int delay = EscapeDelayFromEnvironment();
  curses = newterm(options.term.empty() ? nullptr : options.term.c_str(), out(), in());
  if (curses == nullptr) {
    signals.Uninstall();
    throw std::runtime_error("the terminal cannot be used");
  }
  set_term(curses);
  started = true;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(delay);
  decoder = KeyDecoder(delay);
  keys.AddTerminalKeys();
  SetUpColours();
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED |
                BUTTON1_TRIPLE_CLICKED | BUTTON3_PRESSED | BUTTON3_RELEASED | BUTTON3_CLICKED |
                BUTTON3_DOUBLE_CLICKED | BUTTON3_TRIPLE_CLICKED,
            nullptr);
  mouseinterval(0);
  if (options.handle_signals) signals.SetCrashReset(ResetBytes());
  erase_before_start = EraseBytes();
  // curses hands its output to the terminal at every cursor movement until the screen has
  // once been left (endwin) and taken up again; leaving it once here, before anything is
  // drawn, lets every later update reach the terminal in one write instead of one per run
  // of changed cells (two dozen for a fresh screen).
  endwin();
  CheckSize();
}

void NcursesBackend::State::SetUpColours() {
  int colours = 0;
  int colour_pairs = 0;
  if (has_colors()) {
    start_color();
    colours = COLORS;
    colour_pairs = COLOR_PAIRS;
    if (ColourPairsNeeded(colours, colour_pairs) == 64) {
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    }
  }
  for (int attribute = 0; attribute < 256; ++attribute) {
    const CellLook look = LookForAttribute(static_cast<uint8_t>(attribute), colours, colour_pairs);
    if (look.coloured && look.pair != 0) {
      init_pair(static_cast<short>(look.pair), static_cast<short>(look.foreground),
                static_cast<short>(look.background));
    }
    attributes[static_cast<size_t>(attribute)] = (look.bold ? A_BOLD : A_NORMAL) |
                                                 (look.blink ? A_BLINK : A_NORMAL) |
                                                 (look.reverse ? A_REVERSE : A_NORMAL);
    pairs[static_cast<size_t>(attribute)] = static_cast<short>(look.coloured ? look.pair : 0);
  }
}

// What a crash writes to leave the full screen: the normal screen, the cursor, plain
// attributes, and xterm mouse reporting switched off.
std::string NcursesBackend::State::ResetBytes() const {
  std::string reset = Capability("sgr0") + Capability("cnorm") + Capability("rmkx") +
                      Capability("rmcup");
  if (!Capability("kmous").empty()) reset += "\033[?1006l\033[?1000l";
  return reset;
}

void NcursesBackend::State::NoteOutputBeforeStart(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\n') {
      ++lines_before_start;
      text_after_last_line = false;
    } else if (c != '\r' && c != '\x07') {
      text_after_last_line = true;
    }
  }
}

// The lines written before the full screen stand just above the cursor on the normal
// screen, which the terminal shows again when the program leaves its own (rmcup): back to
// the first of them, then clear to the end of the screen. A terminal without a screen of
// the program's own has painted over them already, and one that cannot move up keeps them.
std::string NcursesBackend::State::EraseBytes() const {
  if (lines_before_start == 0 && !text_after_last_line) return {};
  if (!isatty(options.standard_output)) return {};
  const std::string up = Capability("cuu1");
  const std::string clear = Capability("ed");
  if (Capability("smcup").empty() || Capability("rmcup").empty() || up.empty() || clear.empty()) {
    return {};
  }
  std::string erase = "\r";
  for (int line = 0; line < lines_before_start; ++line) erase += up;
  return erase + clear;
}

void NcursesBackend::State::CheckSize() {
  const bool small = LINES < ScreenRows || COLS < ScreenColumns;
  if (small) {
    werase(stdscr);
    mvwaddstr(stdscr, 0, 0, SizeNotice);
    curs_set(0);
    cursor_visibility = 0;
    wnoutrefresh(stdscr);
    doupdate();
    shown_valid = false;
  } else {
    const ScreenPlacement placed = PlaceScreen(LINES, COLS);
    if (too_small || !shown_valid || !(placed == place)) {
      // Everything outside the screen is blank, also where the screen stood before.
      werase(stdscr);
      clearok(curscr, TRUE);
      shown_valid = false;
    }
    place = placed;
  }
  too_small = small;
}

// The terminal may have reflowed or cleared what it showed: everything is drawn again.
void NcursesBackend::State::Resized() {
  CheckSize();
  shown_valid = false;
  if (!too_small) {
    werase(stdscr);
    clearok(curscr, TRUE);
    Draw(latest);
  }
}

void NcursesBackend::State::Draw(const Screen& screen) {
  if (shown_valid) {
    for (const CellRun& run : ChangedRuns(shown, screen)) DrawRun(screen, run);
  } else {
    for (int row = 0; row < ScreenRows; ++row) {
      DrawRun(screen, CellRun{row, 0, ScreenColumns - 1});
    }
  }
  shown = screen;
  shown_valid = true;
  PlaceCursor(screen);
  wnoutrefresh(stdscr);
  doupdate();
}

void NcursesBackend::State::DrawRun(const Screen& screen, const CellRun& run) {
  std::array<cchar_t, ScreenColumns> cells{};
  int count = 0;
  for (int column = run.first; column <= run.last; ++column, ++count) {
    const Cell& cell = screen.At(run.row, column);
    const wchar_t text[2] = {static_cast<wchar_t>(cell.Shown()), L'\0'};
    setcchar(&cells[static_cast<size_t>(count)], text, attributes[cell.attribute],
             pairs[cell.attribute], nullptr);
  }
  mvwadd_wchnstr(stdscr, place.top + run.row, place.left + run.first, cells.data(), count);
}

void NcursesBackend::State::PlaceCursor(const Screen& screen) {
  int visibility = 0;
  if (screen.CursorVisible()) {
    // A cursor of four or more scan lines is the block cursor.
    visibility = screen.cursor_end_line - screen.cursor_start_line >= 3 ? 2 : 1;
    wmove(stdscr, place.top + screen.cursor_row, place.left + screen.cursor_column);
  }
  if (visibility != cursor_visibility) {
    curs_set(visibility);
    cursor_visibility = visibility;
  }
}

void NcursesBackend::State::ReadAvailable() {
  wtimeout(stdscr, 0);
  for (;;) {
    wint_t code = 0;
    const int result = wget_wch(stdscr, &code);
    if (result == ERR) break;
    const int64_t now = NowMs();
    if (result == KEY_CODE_YES) {
      TermInput input;
      if (code == KEY_RESIZE) {
        Resized();
      } else if (code == KEY_MOUSE) {
        TakeMouse();
      } else {
        // A key of no meaning here still ends an escape window it falls into, so that an
        // ESC before it does not make the next key an Alt key.
        if (!keys.LookUp(static_cast<int>(code), &input)) input = TermInput::Key(TermKey::None);
        TakeStrokes(decoder.Feed(input, now));
      }
    } else {
      TakeStrokes(decoder.Feed(TermInput::Char(static_cast<char32_t>(code)), now));
    }
  }
  // curses has already waited the escape delay for whatever was to follow an ESC.
  if (decoder.Pending()) TakeStrokes(decoder.Flush(NowMs() + decoder.escape_delay_ms() + 1));
}

// Keys typed while the notice asks for a larger window were typed blind and are dropped.
void NcursesBackend::State::TakeStrokes(const std::vector<KeyStroke>& strokes) {
  if (too_small) return;
  for (const KeyStroke& stroke : strokes) queue.PushKey(stroke);
}

// curses reports a press and a release that arrive together as one click; it becomes the
// press and the release again, so that the program sees the button held.
void NcursesBackend::State::TakeMouse() {
  MEVENT event;
  if (getmouse(&event) != OK) return;
  int row = -1;
  int column = -1;
  const bool inside = !too_small && ScreenCellAt(place, event.y, event.x, &row, &column);
  const struct {
    uint8_t bit;
    mmask_t pressed, released, clicked;
  } mouse_buttons[] = {
      {1, BUTTON1_PRESSED, BUTTON1_RELEASED,
       BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED},
      {2, BUTTON3_PRESSED, BUTTON3_RELEASED,
       BUTTON3_CLICKED | BUTTON3_DOUBLE_CLICKED | BUTTON3_TRIPLE_CLICKED},
  };
  for (const auto& b : mouse_buttons) {
    // A press outside the 80 x 25 screen is on nothing of the program's.
    const bool press = inside && (event.bstate & (b.pressed | b.clicked)) != 0;
    const bool release = (event.bstate & (b.released | b.clicked)) != 0;
    if (press && (buttons & b.bit) == 0) {
      buttons = static_cast<uint8_t>(buttons | b.bit);
      queue.PushMouse(row, column, buttons);
    }
    if (release && (buttons & b.bit) != 0) {
      buttons = static_cast<uint8_t>(buttons & ~b.bit);
      queue.PushMouse(row, column, buttons);
    }
  }
}

void NcursesBackend::State::Stop() {
  if (!started) return;
  started = false;
  restored = true;
  endwin();
  signals.Uninstall();
  delscreen(curses);
  curses = nullptr;
  fflush(out());
  if (!erase_before_start.empty()) (void)WriteAll(options.standard_output, erase_before_start);
  if (!held_output.empty()) {
    (void)WriteAll(options.standard_output, held_output);
    held_output.clear();
  }
}

NcursesBackend::NcursesBackend() : NcursesBackend(Options{}) {}

NcursesBackend::NcursesBackend(Options options) : state_(std::make_unique<State>()) {
  state_->options = std::move(options);
}

NcursesBackend::~NcursesBackend() { Restore(); }

bool NcursesBackend::CheckTerminal(std::string* message) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *message = "discorb needs a terminal: standard input and standard output must not be "
               "redirected.";
    return false;
  }
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    const char* term = std::getenv("TERM");
    *message = error == 0 ? std::string("discorb cannot use the terminal type \"") +
                                (term != nullptr ? term : "") + "\"."
                          : std::string("discorb cannot find the terminal descriptions "
                                        "(terminfo).");
    return false;
  }
  del_curterm(cur_term);
  return true;
}

void NcursesBackend::Present(const Screen& screen) {
  State& s = *state_;
  if (s.restored) return;
  s.Start();
  s.latest = screen;
  if (!s.too_small) s.Draw(screen);
}

void NcursesBackend::PollInput(const Screen& screen, bool wait, std::deque<KeyStroke>& keys,
                               MouseState& mouse) {
  State& s = *state_;
  if (s.restored) {
    if (wait) throw std::logic_error("input wanted after the terminal was restored");
    return;
  }
  Present(screen);
  // A signal held back while the program was busy (saving, or running a child) counts
  // before any key that came meanwhile.
  if (wait) s.NoticeTermination();
  s.ReadAvailable();
  bool moved = s.queue.Deliver(wait, keys, mouse);
  while (wait && !moved) {
    if (s.signals.WaitReadable(fileno(s.in())) == TerminalSignals::Wait::Closed) {
      s.terminal_gone = true;
    }
    s.NoticeTermination();
    s.ReadAvailable();
    moved = s.queue.Deliver(true, keys, mouse);
  }
}

void NcursesBackend::State::NoticeTermination() {
  signals.TakeHeld();
  int signal_number = signals.Requested();
  if (signal_number == 0 && terminal_gone) signal_number = SIGHUP;
  if (signal_number == 0) return;
  const bool first = !termination_noticed;
  termination_noticed = true;
  throw TerminationRequested{signal_number, first};
}

bool NcursesBackend::MousePresent() {
  State& s = *state_;
  if (s.started) return has_mouse();
  if (s.mouse_known < 0) {
    int error = 0;
    TERMINAL* before = cur_term;
    s.mouse_known = 0;
    if (setupterm(s.options.term.empty() ? nullptr : s.options.term.c_str(), fileno(s.out()),
                  &error) == OK) {
      s.mouse_known = Capability("kmous").empty() ? 0 : 1;
      del_curterm(cur_term);
    }
    set_curterm(before);
  }
  return s.mouse_known == 1;
}

void NcursesBackend::WriteStandardOutput(std::string_view bytes) {
  State& s = *state_;
  if (!s.started) {
    if (!s.restored) s.NoteOutputBeforeStart(bytes);
    (void)WriteAll(s.options.standard_output, bytes);
    return;
  }
  for (char c : bytes) {
    if (c == '\x07') {
      beep();
    } else {
      s.held_output += c;
    }
  }
}

void NcursesBackend::Bell() {
  if (state_->started) {
    beep();
  } else {
    WriteStandardOutput("\x07");
  }
}

void NcursesBackend::Restore() { state_->Stop(); }

int NcursesBackend::RunProgram(const std::vector<std::string>& argv) {
  State& s = *state_;
  if (s.restored) return -1;
  if (s.started) {
    endwin();
    fflush(s.out());
    // The lines written before the full screen are erased now, while the cursor still stands
    // after them: what the program writes on the normal screen would leave them above it.
    if (!s.erase_before_start.empty()) {
      (void)WriteAll(s.options.standard_output, s.erase_before_start);
      s.erase_before_start.clear();
    }
  }
  sigset_t mask;
  if (s.options.handle_signals) {
    mask = s.signals.OriginalMask();
  } else {
    sigprocmask(SIG_BLOCK, nullptr, &mask);
  }
  const int status = RunChildProgram(argv, mask);
  // The program may have left anything on the terminal: all of the screen is drawn again.
  s.shown_valid = false;
  s.cursor_visibility = -1;
  if (s.started) clearok(curscr, TRUE);
  return status;
}

}  // namespace discorb
