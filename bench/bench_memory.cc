// The memory discorb needs with the largest catalogue: the real program, started in a
// terminal of its own (a pseudo-terminal), opens a catalogue of 32767 CDs of 12 tracks,
// searches every track title and calculates the statistics (the two that read every
// record); then the peak of its resident memory (VmHWM) is read. The baseline in the same
// run is the same session on a catalogue of 75 CDs.
//
// Each step waits, up to a time limit, for a word of the screen it leads to in what the
// program writes to the terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "dosfiles/posix_file_system.h"
#include "tools/sample_catalogue.h"

namespace discorb {
namespace {

constexpr auto StepLimit = std::chrono::seconds(30);

// A sample catalogue of `cds` CDs of 12 tracks in a directory of its own.
struct CatalogueDir {
  explicit CatalogueDir(int cds) {
    char pattern[] = "/tmp/discorb-bench-memory-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::create_directory(dir + "/lyrics");
    PosixFileSystem fs(dir);
    FileServices files(fs);
    SampleOptions options;
    options.cds = cds;
    options.tracks = 12;
    WriteSampleCatalogue(files, options);
  }
  ~CatalogueDir() { std::filesystem::remove_all(dir); }
  std::string dir;
};

// discorb running on a pseudo-terminal of 80 x 25.
class Session {
 public:
  explicit Session(const std::string& dir) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm", 1);
      setenv("ESCDELAY", "25", 1);
      execl(DISCORB_EXE, DISCORB_EXE, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Session() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool Started() const { return child_ > 0; }

  // Reads what the program writes until `word` has come since the last wait; false when it
  // does not come in time.
  bool WaitFor(std::string_view word) {
    const auto deadline = std::chrono::steady_clock::now() + StepLimit;
    for (;;) {
      const size_t found = seen_.find(word, from_);
      if (found != std::string::npos) {
        from_ = found + word.size();
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        if (std::getenv("DISCORB_BENCH_DEBUG")) {
          std::fprintf(stderr, "waited for %.*s; seen: %s\n", static_cast<int>(word.size()),
                       word.data(), seen_.substr(from_).c_str());
        }
        return false;
      }
      pollfd wait{master_, POLLIN, 0};
      if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[65536];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return false;
      seen_.append(buffer, static_cast<size_t>(got));
    }
  }
  void Keys(std::string_view keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) abort();
  }
  // The peak resident memory of the program so far, in KiB (0 when it cannot be read).
  long PeakKib() const {
    std::ifstream status("/proc/" + std::to_string(child_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
  }

 private:
  int master_ = -1;
  pid_t child_ = -1;
  std::string seen_;
  size_t from_ = 0;
};

// The session of the figure: a search of every track title that finds none, then the
// statistics. (The keys are sent ahead; the program takes them in turn. Each word waited
// for is one that its screen writes where the screen before it had none.) Returns the peak
// in KiB, or 0 when a step did not come.
long PeakOfSession(const std::string& dir) {
  Session s(dir);
  if (!s.Started() || !s.WaitFor("Main Menu")) return 0;
  s.Keys("24NO SUCH TITLE\r");
  if (!s.WaitFor("matches")) return 0;
  s.Keys(" 66");
  if (!s.WaitFor("playing time")) return 0;
  return s.PeakKib();
}

void BM_ScalePeakMemory(benchmark::State& state) {
  state.SetLabel("32767x12 against 75x12, KiB");
  const CatalogueDir largest(32767), small(75);
  long peak = 0, base = 0;
  for (auto _ : state) {
    peak = PeakOfSession(largest.dir);
    base = PeakOfSession(small.dir);
    if (peak == 0 || base == 0) {
      state.SkipWithError("a step of the session did not come");
      break;
    }
  }
  state.counters["peak_kib"] = static_cast<double>(peak);
  state.counters["base_kib"] = static_cast<double>(base);
  state.counters["ratio"] = base > 0 ? static_cast<double>(peak) / static_cast<double>(base) : 0;
}
BENCHMARK(BM_ScalePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace discorb
