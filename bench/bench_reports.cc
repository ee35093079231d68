// The full catalogue report of a full catalogue (75 CDs of 99 tracks) written to a real
// file, against its baseline in the same run: the same bytes written with one write().
// The ratio says what the report's own work (reading each CD, forming the lines and pages,
// gathering them into large writes) costs on top of the disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "catalogue/reports.h"
#include "console/test_backend.h"
#include "dosfiles/posix_file_system.h"
#include "shell/program.h"
#include "toolkit/colours.h"
#include "toolkit/messages.h"
#include "toolkit/start_up.h"
#include "tools/sample_catalogue.h"
#include "temp_dir.h"

namespace discorb {
namespace {

// A full sample catalogue in a directory of its own, the current one while it lives.
class ReportDir {
 public:
  ReportDir() {
    std::filesystem::create_directory("lyrics");
    FileServices files(fs_);
    SampleOptions options;
    options.cds = DefaultIndexCapacity;
    options.full = true;
    WriteSampleCatalogue(files, options);
  }
  PosixFileSystem& fs() { return fs_; }

 private:
  TempDir dir_;
  PosixFileSystem fs_;
};

void BM_FullReportToFile(benchmark::State& state) {
  ReportDir dir;
  TestBackend terminal;
  Program p(dir.fs(), terminal);
  StartUp(p.tk, p.store, {}, false);
  LoadCatalogue(p.store);
  for (auto _ : state) {
    terminal.Type("report.txt");
    terminal.Press(Key::Enter, '\r');
    PrintCatalogueReport(p.catalogue, true);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size("REPORT.TXT")));
}
BENCHMARK(BM_FullReportToFile)->Unit(benchmark::kMillisecond);

void BM_FullReportBaselineOneWrite(benchmark::State& state) {
  ReportDir dir;
  std::string bytes;
  {
    TestBackend terminal;
    Program p(dir.fs(), terminal);
    StartUp(p.tk, p.store, {}, false);
    LoadCatalogue(p.store);
    terminal.Type("report.txt");
    terminal.Press(Key::Enter, '\r');
    PrintCatalogueReport(p.catalogue, true);
    bytes.resize(std::filesystem::file_size("REPORT.TXT"));
    const int fd = ::open("REPORT.TXT", O_RDONLY);
    if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      state.SkipWithError("cannot read the report");
    }
    if (fd >= 0) ::close(fd);
  }
  for (auto _ : state) {
    const int fd = ::open("BASELINE.TXT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FullReportBaselineOneWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace discorb
