// The text viewer on large files: open, End, an F2 search for a text on the last page, Esc,
// against reading the same file once with read() in 16 KB pieces (the least any viewer that
// shows the whole file must do); and the opening pass alone (which reads the whole file once)
// over 4 MB files in ASCII only (kind 0), in UTF-8 with accented Latin letters and typographic
// quotes (1) and in UTF-8 Cyrillic (2), checked one byte at a time, with AVX2 and with AVX-512,
// against the same read() pass. Counters: `ratio` is viewer time over read() time, measured in
// the same iterations (`least_ratio`: the quickest opening pass over the quickest read() pass);
// `heap_KiB` the most heap the viewing held beyond what the program had before (sampled at
// every wait for a key), next to `tables_KiB`, the block and page tables themselves; the
// block buffer (16 KiB) is allocated once at start-up and not in it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "console/test_backend.h"
#include "dosfiles/posix_file_system.h"
#include "shell/program.h"
#include "toolkit/colours.h"
#include "toolkit/text_viewer.h"
#include "toolkit/viewer_blocks.h"

namespace discorb {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view Marker = "the very last marker";

// Text files of a given size in a temporary folder, made on first use and removed at exit.
class TextFiles {
 public:
  TextFiles() {
    char pattern[] = "/tmp/discorb-bench-viewer-XXXXXX";
    if (mkdtemp(pattern)) folder_ = pattern;
  }
  ~TextFiles() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  // Lines of `kind` (0 ASCII, 1 UTF-8 Latin, 2 UTF-8 Cyrillic) up to the size, then a last
  // line with the marker.
  const std::string& Get(size_t megabytes, int kind = 0) {
    auto [it, added] = paths_.try_emplace(megabytes * 4 + static_cast<size_t>(kind));
    if (added) it->second = Make(megabytes, kind);
    return it->second;
  }

 private:
  static int Line(char* line, size_t size, long n, int kind) {
    switch (kind) {
      case 1:
        return std::snprintf(line, size, "%08ld J\u00f3ga, M\u00fcller, Bj\u00f6rk: \u201cCanci\u00f3n\u201d, "
                             "don\u2019t stop\n", n);
      case 2:
        return std::snprintf(line, size, "%08ld \u041d\u043e\u0447\u044c, \u0443\u043b\u0438\u0446\u0430, "
                             "\u0444\u043e\u043d\u0430\u0440\u044c, \u0430\u043f\u0442\u0435\u043a\u0430\n", n);
      default:
        return std::snprintf(line, size, "%08ld some words to fill the line\n", n);
    }
  }

  std::string Make(size_t megabytes, int kind) {
    const std::string path =
        folder_ + "/text" + std::to_string(megabytes) + "-" + std::to_string(kind) + ".txt";
    PosixFileSystem fs;
    HostHandle handle = -1;
    if (fs.Create(path, &handle) != 0) return {};
    const size_t size = megabytes << 20;
    std::string chunk;
    size_t written = 0;
    char line[128];
    for (long n = 1; written < size; ++n) {
      const int length = Line(line, sizeof line, n, kind);
      chunk.append(line, static_cast<size_t>(length));
      if (chunk.size() >= (1u << 20) || written + chunk.size() >= size) {
        size_t done = 0;
        fs.Write(handle, chunk.data(), chunk.size(), &done);
        written += chunk.size();
        chunk.clear();
      }
    }
    const std::string last = "this line holds " + std::string(Marker) + "\n";
    size_t done = 0;
    fs.Write(handle, last.data(), last.size(), &done);
    fs.Close(handle);
    return path;
  }

  std::string folder_;
  std::map<size_t, std::string> paths_;
};

TextFiles& Files() {
  static TextFiles files;
  return files;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

// A scripted terminal that notes the heap in use each time the program waits for input.
class MeasuringBackend : public TestBackend {
 public:
  void PollInput(const Screen& screen, bool wait, std::deque<KeyStroke>& keys,
                 MouseState& mouse) override {
    if (wait) peak_ = std::max(peak_, HeapInUse());
    TestBackend::PollInput(screen, wait, keys, mouse);
  }
  size_t Peak() const { return peak_; }

 private:
  size_t peak_ = 0;
};

double ReadOnceSeconds(const std::string& path) {
  const auto start = Clock::now();
  const int fd = open(path.c_str(), O_RDONLY);
  char buffer[ViewerBlockSize];
  size_t total = 0;
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) total += static_cast<size_t>(n);
  close(fd);
  benchmark::DoNotOptimize(total);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Viewing {
  double seconds = 0;
  size_t heap = 0;
  size_t tables = 0;
  size_t blocks = 0;
  bool found = false;
};

Viewing ViewToTheEndAndSearch(const std::string& path) {
  PosixFileSystem fs;
  MeasuringBackend terminal;
  Program program(fs, terminal);
  Toolkit& tk = program.tk;
  InitDialogueToolkit(tk, {});
  int16_t scheme = 2;
  SelectColourScheme(tk, scheme);
  terminal.Press(Key::End);
  terminal.Press(Key::F2);
  terminal.Type(Marker);
  terminal.Press(Key::Enter);
  terminal.Press(Key::Esc);

  ViewerState viewer(tk);
  const size_t before = HeapInUse();
  const auto start = Clock::now();
  ViewTextFile(viewer, path);
  Viewing result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.heap = terminal.Peak() > before ? terminal.Peak() - before : 0;
  result.tables = viewer.BlockOffsets.capacity() * sizeof(uint32_t) +
                  viewer.PageStarts.capacity() * sizeof(uint16_t);
  result.blocks = viewer.BlockOffsets.size();
  result.found = viewer.ViewerBlock == viewer.ViewerLastBlock && viewer.ViewerColumn == 17;
  return result;
}

void BM_ViewerEndAndSearch(benchmark::State& state) {
  const std::string& path = Files().Get(static_cast<size_t>(state.range(0)));
  if (path.empty()) {
    state.SkipWithError("cannot make the text file");
    return;
  }
  double viewer_total = 0;
  double read_total = 0;
  Viewing last;
  for (auto _ : state) {
    read_total += ReadOnceSeconds(path);
    last = ViewToTheEndAndSearch(path);
    viewer_total += last.seconds;
    state.SetIterationTime(last.seconds);
    if (!last.found) {
      state.SkipWithError("the search did not find the text on the last page");
      return;
    }
  }
  state.counters["ratio"] = viewer_total / read_total;
  state.counters["blocks"] = static_cast<double>(last.blocks);
  state.counters["heap_KiB"] = static_cast<double>(last.heap) / 1024;
  state.counters["tables_KiB"] = static_cast<double>(last.tables) / 1024;
  state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(BM_ViewerEndAndSearch)->Arg(4)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// The opening pass (BuildBlockOffsets: every block read once, the block table, the UTF-8
// check) over a 4 MB file of the given kind, with the given way of checking the bytes
// (0 one at a time, 1 AVX2, 2 AVX-512: a processor without AVX-512, or without AVX2, runs
// the one before); `decoded` tells whether the file is shown as UTF-8.
void BM_ViewerOpeningPass(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto kernel = static_cast<Utf8Kernel>(state.range(1));
  if (!CanRunUtf8Kernel(kernel)) {
    state.SkipWithError("this processor lacks the instructions");
    return;
  }
  const std::string& path = Files().Get(4, kind);
  if (path.empty()) {
    state.SkipWithError("cannot make the text file");
    return;
  }
  PosixFileSystem fs;
  TestBackend terminal;
  Program program(fs, terminal);
  Toolkit& tk = program.tk;
  InitDialogueToolkit(tk, {});
  double pass_total = 0;
  double read_total = 0;
  double pass_least = 1e9;
  double read_least = 1e9;
  bool decoded = false;
  for (auto _ : state) {
    const double read_seconds = ReadOnceSeconds(path);
    read_total += read_seconds;
    read_least = std::min(read_least, read_seconds);
    ViewerState viewer(tk);
    viewer.utf8_kernel = kernel;
    if (OpenFile(tk.files, path, ReadOnlyAccess, &viewer.handle) != Status::Ok) {
      state.SkipWithError("cannot open the text file");
      return;
    }
    const auto start = Clock::now();
    const FileStatus status = BuildBlockOffsets(viewer);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    static_cast<void>(viewer.handle.Close());
    if (status != Status::Ok) {
      state.SkipWithError("the opening pass failed");
      return;
    }
    pass_total += seconds;
    pass_least = std::min(pass_least, seconds);
    state.SetIterationTime(seconds);
    decoded = viewer.utf8;
  }
  state.counters["decoded"] = decoded ? 1 : 0;
  state.counters["ratio"] = pass_total / read_total;
  // The quickest of each: other work on a shared machine can only make a pass longer.
  state.counters["least_ratio"] = pass_least / read_least;
  state.SetBytesProcessed(state.iterations() * (4 << 20));
}
BENCHMARK(BM_ViewerOpeningPass)
    ->ArgNames({"kind", "kernel"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace discorb
