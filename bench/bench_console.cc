// What the ncurses terminal sends for the screens of the program: the bytes written for a
// whole menu screen and for moving the menu highlight by one item, against the number of
// cells that changed (bytes per changed cell). curses writes into a temporary file as an
// xterm-256color of 80 x 25, so no terminal is needed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/curses_mapping.h"
#include "console/ncurses_backend.h"

namespace discorb {
namespace {

constexpr TextColour Normal{7, 0, false};
constexpr TextColour Box{14, 1, false};
constexpr TextColour Highlight{0, 7, false};
constexpr TextColour Message{15, 4, false};

const char* const Items[6] = {"Exit Discorb        ", "Search Menu         ",
                              "Browse Cd Index     ", "Enter a New Cd      ",
                              "Print Menu          ", "Utilities Menu      "};

void WriteCentred(Console& console, int row, std::string_view text, TextColour colour) {
  WriteText(console, row, (80 - static_cast<int>(text.size())) / 2, text, colour);
}

void DrawItem(Console& console, int item, bool highlighted) {
  const TextColour colour = highlighted ? Highlight : Box;
  WriteText(console, 8 + item, 29, " ", colour);
  WriteChar(console, 8 + item, 30, static_cast<char>('0' + item), colour);
  WriteText(console, 8 + item, 31, Items[item - 1], colour);
}

// The menu screen's layout, drawn with the console's operations.
void DrawMenu(Console& console, int selection) {
  ClearWindow(console, {0, 0, 24, 79}, Normal);
  DrawBox(console, {1, 18, 5, 61}, 0, Box);
  ClearWindow(console, {2, 19, 4, 60}, Box);
  WriteCentred(console, 2, "Discorb Version 5.01 Budget Edition", Box);
  WriteCentred(console, 3, "A catalogue of compact discs", Box);
  WriteCentred(console, 4, "for one collector", Box);
  WriteCentred(console, 7, " Main Menu", Normal);
  DrawBox(console, {8, 27, 15, 52}, 0, Box);
  ClearWindow(console, {9, 28, 14, 51}, Box);
  DrawBox(console, {18, 33, 21, 46}, 0, Box);
  ClearWindow(console, {19, 34, 20, 45}, Box);
  for (int item = 1; item <= 6; ++item) DrawItem(console, item, false);
  WriteText(console, 19, 34, "Press f1 for", Box);
  WriteText(console, 20, 34, "User Manual.", Box);
  ClearWindow(console, {24, 0, 24, 79}, Message);
  WriteCentred(console, 24,
               "Use up and down arrow keys followed by Enter or press 1-6 to select an option.",
               Message);
  DrawItem(console, selection, true);
  HideCursor(console);
}

// A backend writing into a temporary file, and the console drawing on it.
struct Rig {
  Rig() {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    out = std::tmpfile();
    in = std::fopen("/dev/null", "r");
    NcursesBackend::Options options;
    options.in = in;
    options.out = out;
    options.term = "xterm-256color";
    options.handle_signals = false;
    backend = new NcursesBackend(options);
    console = new Console(*backend);
    backend->Present(console->screen);  // starts curses and draws the blank screen
  }
  ~Rig() {
    delete console;
    delete backend;
    std::fclose(out);
    std::fclose(in);
  }
  long Written() const { return lseek(fileno(out), 0, SEEK_CUR); }
  // Presents the console's screen; returns the bytes written for it.
  long Present() {
    const long before = Written();
    backend->Present(console->screen);
    return Written() - before;
  }

  FILE* out;
  FILE* in;
  NcursesBackend* backend;
  Console* console;
};

void Report(benchmark::State& state, long bytes, size_t cells) {
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["changed_cells"] = static_cast<double>(cells);
  state.counters["bytes_per_changed_cell"] =
      static_cast<double>(bytes) / static_cast<double>(cells);
}

size_t CellsIn(const std::vector<CellRun>& runs) {
  size_t cells = 0;
  for (const CellRun& run : runs) cells += static_cast<size_t>(run.last - run.first + 1);
  return cells;
}

void BM_DrawMenuScreen(benchmark::State& state) {
  Rig rig;
  long bytes = 0;
  size_t cells = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ClearScreen(*rig.console);
    rig.Present();
    const Screen blank = rig.console->screen;
    DrawMenu(*rig.console, 3);
    cells = CellsIn(ChangedRuns(blank, rig.console->screen));
    state.ResumeTiming();
    bytes = rig.Present();
  }
  Report(state, bytes, cells);
}
BENCHMARK(BM_DrawMenuScreen);

void BM_MoveHighlight(benchmark::State& state) {
  Rig rig;
  DrawMenu(*rig.console, 3);
  rig.Present();
  long bytes = 0;
  size_t cells = 0;
  int selection = 3;
  for (auto _ : state) {
    const Screen before = rig.console->screen;
    DrawItem(*rig.console, selection, false);
    selection = selection == 3 ? 4 : 3;
    DrawItem(*rig.console, selection, true);
    bytes = rig.Present();
    state.PauseTiming();
    cells = CellsIn(ChangedRuns(before, rig.console->screen));
    state.ResumeTiming();
  }
  Report(state, bytes, cells);
}
BENCHMARK(BM_MoveHighlight);

}  // namespace
}  // namespace discorb
