// Start-up: from the program entry to the main menu waiting for its first key, on a full
// catalogue (75 CDs of 99 tracks), against loading the same catalogue alone.
#include <benchmark/benchmark.h>

#include "console/test_backend.h"
#include "dosfiles/memory_file_system.h"
#include "shell/program.h"
#include "full_catalogue.h"

namespace discorb {
namespace {

void BM_StartToMainMenu(benchmark::State& state) {
  MemoryFileSystem& fs = FullCatalogue();
  for (auto _ : state) {
    TestBackend terminal;
    Program program(fs, terminal);
    try {
      RunDiscorb(program, {"-l"});  // read-only: nothing is locked or written
    } catch (const TestScriptRanDry&) {
      // the main menu is up and waits for a key
    }
    benchmark::DoNotOptimize(program.console.screen);
  }
}
BENCHMARK(BM_StartToMainMenu);

void BM_LoadCatalogueAlone(benchmark::State& state) {
  MemoryFileSystem& fs = FullCatalogue();
  for (auto _ : state) {
    FileServices files(fs);
    Store store(files);
    store.ReadOnlyMode = true;
    benchmark::DoNotOptimize(LoadCatalogue(store));
    static_cast<void>(store.DataFileHandle.Close());  // opened read-only
  }
}
BENCHMARK(BM_LoadCatalogueAlone);

}  // namespace
}  // namespace discorb
