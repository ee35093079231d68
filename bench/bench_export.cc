// Exporting a full catalogue (75 CDs of 99 tracks, the sample generator's --full) as CSV,
// from the in-memory file system into a string stream, against its baseline in the same
// run: writing the same CSV bytes, made once beforehand, into the same kind of stream. The
// ratio is what reading the records and formatting the rows costs over moving the bytes.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "dosfiles/memory_file_system.h"
#include "export/export_catalogue.h"
#include "tools/sample_catalogue.h"

namespace discorb {
namespace {

struct FullCatalogue {
  MemoryFileSystem fs;
  FileServices files{fs};
  std::string csv;

  FullCatalogue() {
    fs.AddDirectory("lyrics");
    SampleOptions options;
    options.cds = DefaultIndexCapacity;
    options.full = true;
    WriteSampleCatalogue(files, options);
    csv = Export();
  }

  std::string Export() {
    Store store(files);
    ExportOptions options;
    std::ostringstream out, err;
    if (ExportCatalogue(store, options, out, err) != ExportOk) std::abort();
    return out.str();
  }
};

FullCatalogue& Full() {
  static FullCatalogue catalogue;
  return catalogue;
}

void BM_ExportFullCatalogueAsCsv(benchmark::State& state) {
  FullCatalogue& full = Full();
  for (auto _ : state) {
    std::string csv = full.Export();
    benchmark::DoNotOptimize(csv.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * full.csv.size()));
  state.counters["rows"] = 75 * 99;
}
BENCHMARK(BM_ExportFullCatalogueAsCsv)->Unit(benchmark::kMillisecond);

// Baseline: the same bytes written once into a string stream.
void BM_WriteSameCsvBytesOnce(benchmark::State& state) {
  const std::string& csv = Full().csv;
  for (auto _ : state) {
    std::ostringstream out;
    out.write(csv.data(), static_cast<std::streamsize>(csv.size()));
    std::string copy = out.str();
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * csv.size()));
}
BENCHMARK(BM_WriteSameCsvBytesOnce)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace discorb
