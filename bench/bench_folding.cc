// What folding costs the text searches: every track title of a full catalogue (75 CDs of 99
// tracks) compared with a search text that none holds, folded (ContainsText: neither case
// nor accents count) against the exact comparison of the stored bytes, in the same run.
// Counter `ratio`: folded time over exact time. A second pair does the same over the same
// titles with an accented letter in each, where every title must be folded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/test_backend.h"
#include "full_catalogue.h"
#include "shell/program.h"
#include "toolkit/text_folding.h"

namespace discorb {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> AllTitles() {
  MemoryFileSystem& fs = FullCatalogue();
  TestBackend terminal;
  Program program(fs, terminal);
  program.store.ReadOnlyMode = true;
  LoadCatalogue(program.store);
  std::vector<std::string> titles;
  for (int i = 1; i <= program.store.Index.IndexCount; ++i) {
    ReadCdRecord(program.store, program.store.DataFileHandle, program.store.Index.Position(i));
    for (int t = 1; t <= program.store.TrackCount; ++t) {
      titles.push_back(program.store.Cd.Track(t).Title.Text());
    }
  }
  return titles;
}

void CompareTitles(benchmark::State& state, bool accented) {
  std::vector<std::string> titles = AllTitles();
  if (accented) {
    for (std::string& title : titles) {
      const size_t middle = title.size() / 2;
      title = title.substr(0, middle) + "\x82" + title.substr(middle);  // é
    }
  }
  const std::string wanted = "NO TRACK HAS THIS TITLE";
  const SearchPattern pattern(wanted);
  double folded_total = 0;
  double exact_total = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    int found = 0;
    for (const std::string& title : titles) found += ContainsText(pattern, title) ? 1 : 0;
    folded_total += std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(found);
    start = Clock::now();
    for (const std::string& title : titles) {
      found += std::string_view(title).find(wanted) != std::string_view::npos ? 1 : 0;
    }
    exact_total += std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(found);
    if (found != 0) state.SkipWithError("a title holds the search text");
  }
  state.counters["titles"] = static_cast<double>(titles.size());
  int changed = 0;
  for (const std::string& title : titles) changed += FoldText(title) != title ? 1 : 0;
  state.counters["folding_changes"] = changed;
  state.counters["ratio"] = folded_total / exact_total;
  state.counters["ns_per_title"] =
      1e9 * folded_total / (static_cast<double>(state.iterations()) * static_cast<double>(titles.size()));
}

void BM_FoldedTitleComparison(benchmark::State& state) { CompareTitles(state, false); }
void BM_FoldedAccentedTitleComparison(benchmark::State& state) { CompareTitles(state, true); }
BENCHMARK(BM_FoldedTitleComparison);
BENCHMARK(BM_FoldedAccentedTitleComparison);

}  // namespace
}  // namespace discorb
