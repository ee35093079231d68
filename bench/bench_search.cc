// Searching a full catalogue (75 CDs of 99 tracks) for a track title that no track has, so
// that every record is read and every title compared, against its baseline in the same run:
// reading the whole data file once, in one read.
#include <benchmark/benchmark.h>

#include <string>

#include "catalogue/search_menu.h"
#include "console/test_backend.h"
#include "dosfiles/memory_file_system.h"
#include "dosfiles/scoped_file.h"
#include "shell/program.h"
#include "full_catalogue.h"

namespace discorb {
namespace {

void BM_TrackTitleSearch(benchmark::State& state) {
  MemoryFileSystem& fs = FullCatalogue();
  TestBackend terminal;
  Program program(fs, terminal);
  program.store.ReadOnlyMode = true;  // nothing is locked or written
  LoadCatalogue(program.store);
  program.cdedit.SearchText = Text60::From("NO TRACK HAS THIS TITLE");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ScanCatalogue(program.catalogue, SearchField::TrackTitle));
  }
  if (program.store.Matches.MatchCount != 0) state.SkipWithError("the title was found");
  state.counters["cds"] = program.store.Index.IndexCount;
}
BENCHMARK(BM_TrackTitleSearch);

void BM_ReadDataFileOnce(benchmark::State& state) {
  MemoryFileSystem& fs = FullCatalogue();
  FileServices files(fs);
  std::string buffer(fs.Contents("orb5.dat").size(), '\0');
  for (auto _ : state) {
    ScopedFile handle;
    size_t done = 0;
    if (OpenFile(files, "orb5.dat", ReadOnlyAccess, &handle) != Status::Ok ||
        ReadFile(files, handle, buffer.data(), buffer.size(), &done) != Status::Ok ||
        handle.Close() != Status::Ok) {
      state.SkipWithError("the data file cannot be read");
      break;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["bytes"] = static_cast<double>(buffer.size());
}
BENCHMARK(BM_ReadDataFileOnce);

}  // namespace
}  // namespace discorb
