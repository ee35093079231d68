// Optimize of a full catalogue: 75 live CDs of 99 tracks, with as many dead records before
// them, on the in-memory file system and on real files. The baseline in the same run copies
// the live records' bytes once: one read per record from the old data file, one write of
// them all to a new file and one flush, which is the least any rewrite has to do.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "console/test_backend.h"
#include "dosfiles/memory_file_system.h"
#include "dosfiles/posix_file_system.h"
#include "shell/program.h"
#include "toolkit/start_up.h"
#include "tools/sample_cds.h"
#include "toolkit/colours.h"
#include "toolkit/messages.h"
#include "live_bytes_copy.h"
#include "temp_dir.h"

namespace discorb {
namespace {

struct Catalogue75 {
  std::string data, index;
  std::vector<uint32_t> offsets;
  std::vector<size_t> sizes;
};

// Sample CDs 75..149 as the dead records, then 0..74 as the index's CDs.
const Catalogue75& Full() {
  static const Catalogue75 bytes = [] {
    Catalogue75 c;
    SampleOptions options;
    options.full = true;
    CdRecord cd;
    for (int n = DefaultIndexCapacity; n < 2 * DefaultIndexCapacity; ++n) {
      MakeSampleCd(options, n, cd);
      c.data += EncodeCdRecord(cd);
    }
    for (int n = 0; n < DefaultIndexCapacity; ++n) {
      MakeSampleCd(options, n, cd);
      const std::string record = EncodeCdRecord(cd);
      c.offsets.push_back(static_cast<uint32_t>(c.data.size()));
      c.sizes.push_back(record.size());
      c.data += record;
    }
    c.index = EncodeIndexBytes("orb5", 2, true, c.offsets.data(), c.offsets.size());
    return c;
  }();
  return bytes;
}

void PutFiles(FileSystem& fs) {
  for (const auto& [name, bytes] : {std::pair{"orb5.dat", &Full().data},
                                     std::pair{"orb5ndx.dat", &Full().index}}) {
    HostHandle h;
    size_t done = 0;
    fs.Create(name, &h);
    fs.Write(h, bytes->data(), bytes->size(), &done);
    fs.Close(h);
  }
}

// One Optimize, the program started on the files as discorb starts.
void Optimize(FileSystem& fs, benchmark::State& state) {
  state.PauseTiming();
  PutFiles(fs);
  TestBackend terminal;
  Program program(fs, terminal);
  StartUp(program.tk, program.store, {}, false);
  if (LoadCatalogue(program.store) != CatalogueState::CatalogueOpen) state.SkipWithError("load");
  terminal.Type("n");  // lyric links as they are
  state.ResumeTiming();
  OptimizeDataFile(program.catalogue);
  state.PauseTiming();
  if (program.store.Index.Position(2) != Full().sizes[0]) state.SkipWithError("not rewritten");
  (void)program.store.DataFileHandle.Close();  // only the timing matters
  state.ResumeTiming();
}

// Baseline: the live records' bytes copied and flushed (live_bytes_copy.h).
void CopyLiveBytes(FileSystem& fs, benchmark::State& state) {
  state.PauseTiming();
  PutFiles(fs);
  state.ResumeTiming();
  CopyLiveBytes(fs, Full().offsets, Full().sizes);
}

void BM_Optimize_Memory(benchmark::State& state) {
  MemoryFileSystem fs;
  for (auto _ : state) Optimize(fs, state);
}
void BM_OptimizeBaseline_Memory(benchmark::State& state) {
  MemoryFileSystem fs;
  for (auto _ : state) CopyLiveBytes(fs, state);
}
void BM_Optimize_Posix(benchmark::State& state) {
  TempDir dir;
  PosixFileSystem fs;
  for (auto _ : state) Optimize(fs, state);
}
void BM_OptimizeBaseline_Posix(benchmark::State& state) {
  TempDir dir;
  PosixFileSystem fs;
  for (auto _ : state) CopyLiveBytes(fs, state);
}

BENCHMARK(BM_Optimize_Memory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OptimizeBaseline_Memory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Optimize_Posix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OptimizeBaseline_Posix)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace discorb
