// Optimize with "update links" of a catalogue of 5000 CDs of 12 tracks, on real files: with
// a lyrics directory of a few hundred files (the sample's and some left over) against the
// same Optimize where there is no lyrics directory, in the same run. Each iteration times
// the first and then the second; "ratio" is the first's total time over the second's. What
// the lyrics directory may cost is one listing of it, not one for each of the 60000 tracks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/test_backend.h"
#include "dosfiles/posix_file_system.h"
#include "scale_catalogues.h"
#include "shell/program.h"
#include "temp_dir.h"
#include "toolkit/start_up.h"

namespace discorb {
namespace {

void PutFile(FileSystem& fs, const std::string& name, const std::string& bytes) {
  HostHandle h;
  size_t done = 0;
  if (fs.Create(name, &h) != 0 || fs.Write(h, bytes.data(), bytes.size(), &done) != 0 ||
      done != bytes.size() || fs.Sync(h) != 0 || fs.Close(h) != 0) {
    abort();
  }
}

constexpr int LeftOverLyricFiles = 200;

// The catalogue's files as discorb finds them at start; the lyric files when asked for.
void PutCatalogue(FileSystem& fs, bool with_lyrics) {
  const MemoryFileSystem& from = ScaleCatalogue(0);
  std::filesystem::remove_all("lyrics");
  for (const std::string& path : from.Paths()) {
    const bool lyric = path.starts_with("lyrics/");
    if (lyric && !with_lyrics) continue;
    if (lyric && !std::filesystem::exists("lyrics")) std::filesystem::create_directory("lyrics");
    PutFile(fs, path, from.Contents(path));
  }
  // Files of CDs deleted long ago, which no CD of the index names.
  for (int n = 0; with_lyrics && n < LeftOverLyricFiles; ++n) {
    PutFile(fs, "lyrics/X" + std::to_string(1000000 + n) + ".LYR", "words\r\n");
  }
}

// One Optimize that updates the links; the seconds it took and the lyric marks it set.
double OptimizeWithLinks(FileSystem& fs, bool with_lyrics, int* marks) {
  PutCatalogue(fs, with_lyrics);
  auto terminal = std::make_unique<TestBackend>();
  auto program = std::make_unique<Program>(fs, *terminal);
  StartUp(program->tk, program->store, {}, false);
  if (LoadCatalogue(program->store) != CatalogueState::CatalogueOpen) abort();
  terminal->Type("y");  // update the lyric links
  const auto start = std::chrono::steady_clock::now();
  OptimizeDataFile(program->catalogue);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Store& store = program->store;
  *marks = 0;
  for (int k = 1; k <= store.Index.IndexCount; ++k) {
    ReadCdRecord(store, store.DataFileHandle, store.Index.Position(k));
    for (int n = 1; n <= store.TrackCount; ++n) *marks += store.Cd.Track(n).HasLyrics ? 1 : 0;
  }
  static_cast<void>(CloseCatalogue(store));
  return seconds;
}

void BM_OptimizeLyricLinks_Posix(benchmark::State& state) {
  state.SetLabel("5000x12");
  TempDir dir;
  PosixFileSystem fs;
  double op_total = 0, base_total = 0;
  int lyric_files = 0;
  for (const std::string& path : ScaleCatalogue(0).Paths()) {
    lyric_files += path.starts_with("lyrics/");
  }
  for (auto _ : state) {
    int marks = 0, none = 0;
    const double op = OptimizeWithLinks(fs, true, &marks);
    base_total += OptimizeWithLinks(fs, false, &none);
    op_total += op;
    state.SetIterationTime(op);
    // Every lyric file is found, and none where there is no directory.
    if (marks != lyric_files || none != 0) state.SkipWithError("lyric marks");
  }
  state.counters["lyric_files"] = lyric_files + LeftOverLyricFiles;
  state.counters["ratio"] = op_total / base_total;
}

BENCHMARK(BM_OptimizeLyricLinks_Posix)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace discorb
