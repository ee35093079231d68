// Catalogues of thousands of CDs: each operation that grows with the catalogue, measured
// against its baseline in the same run. Every iteration times the operation and then its
// baseline, one right after the other, so that both see the same machine; the "ratio"
// counter is the operation's total time over the baseline's.
//
//   load          LoadCatalogue             reading the index and the data file once
//   rebuild       RebuildIndex              reading the data file once (also from real files)
//   search        a track-title search      reading the data file once
//   statistics    Calculate Stats           reading the data file once
//   tab           Tab in the browser        std::stable_sort of the same entries
//   page turn     PgDn/PgUp in the browser  the same at 75 CDs
//   delete        Ctrl+D in the browser     the same at 75 CDs
//   optimize      5000 live, 5000 dead CDs  copying the live bytes once and flushing
//
// Arguments 0, 1, 2 are the catalogues of 5000 x 12, 32767 x 12 and 5000 x 99 (CDs x
// tracks) of scale_catalogues.h.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/search_menu.h"
#include "console/test_backend.h"
#include "dosfiles/memory_file_system.h"
#include "dosfiles/posix_file_system.h"
#include "live_bytes_copy.h"
#include "scale_catalogues.h"
#include "shell/program.h"
#include "temp_dir.h"
#include "toolkit/start_up.h"
#include "tools/sample_cds.h"

namespace discorb {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsOf(const std::function<void()>& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each iteration: `op` and then `baseline`, each giving the seconds that count (so that
// either may prepare untimed). The reported time is the operation's; where one iteration
// repeats it `per` times, "op_us" and "base_us" give one repetition.
void Paired(benchmark::State& state, const std::function<double()>& op,
            const std::function<double()>& baseline, int per = 1) {
  double op_total = 0, base_total = 0;
  for (auto _ : state) {
    const double op_seconds = op();
    base_total += baseline();
    op_total += op_seconds;
    state.SetIterationTime(op_seconds);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["ratio"] = op_total / base_total;
  state.counters["op_us"] = op_total * 1e6 / iterations / per;
  state.counters["base_us"] = base_total * 1e6 / iterations / per;
}

// Reads each file whole, one read each: the least a pass over the files costs.
double ReadOnce(FileSystem& fs, std::initializer_list<const char*> names) {
  std::vector<std::string> buffers;
  std::vector<size_t> sizes;
  for (const char* name : names) {
    HostFileInfo info;
    fs.Stat(name, &info);
    buffers.emplace_back(static_cast<size_t>(info.size), '\0');
  }
  return SecondsOf([&] {
    size_t i = 0;
    for (const char* name : names) {
      FileServices files(fs);
      ScopedFile handle;
      size_t done = 0;
      std::string& buffer = buffers[i++];
      if (OpenFile(files, name, ReadOnlyAccess, &handle) != Status::Ok ||
          ReadFile(files, handle, buffer.data(), buffer.size(), &done) != Status::Ok ||
          done != buffer.size() || handle.Close() != Status::Ok) {
        abort();
      }
      benchmark::DoNotOptimize(buffer.data());
    }
  });
}

void SetLabel(benchmark::State& state) { state.SetLabel(ScaleLabel(static_cast<int>(state.range(0)))); }

// A program started on `fs` as discorb starts, stopped before the main menu.
struct Started {
  explicit Started(FileSystem& fs, bool read_only = false) : program(fs, terminal) {
    StartUp(program.tk, program.store,
            read_only ? std::vector<std::string>{"-l"} : std::vector<std::string>{}, false);
    if (LoadCatalogue(program.store) != CatalogueState::CatalogueOpen) abort();
    ApplyStoredScheme(program.tk, program.store);
  }
  ~Started() { static_cast<void>(CloseCatalogue(program.store)); }
  TestBackend terminal;
  Program program;
};

// The files of a catalogue as real files in a temporary directory, the current one while
// it lives.
struct RealFiles {
  explicit RealFiles(int shape, bool with_index = true) {
    MemoryFileSystem& from = ScaleCatalogue(shape);
    PutFile(fs, "orb5.dat", from.Contents("orb5.dat"));
    if (with_index) PutFile(fs, "orb5ndx.dat", from.Contents("orb5ndx.dat"));
  }
  // Written and flushed, as a catalogue stands on the disk when discorb starts (a file
  // still being written back would be flushed by the renames of an Optimize).
  static void PutFile(FileSystem& to, const char* name, const std::string& bytes) {
    HostHandle h;
    size_t done = 0;
    if (to.Create(name, &h) != 0 || to.Write(h, bytes.data(), bytes.size(), &done) != 0 ||
        done != bytes.size() || to.Sync(h) != 0 || to.Close(h) != 0) {
      abort();
    }
  }
  TempDir dir;
  PosixFileSystem fs;
};

void LoadPaired(benchmark::State& state, FileSystem& fs) {
  Paired(
      state,
      [&] {
        FileServices files(fs);
        Store store(files);
        store.ReadOnlyMode = true;  // nothing locked
        const double seconds = SecondsOf([&] {
          if (LoadCatalogue(store) != CatalogueState::CatalogueOpen) abort();
        });
        static_cast<void>(CloseCatalogue(store));
        return seconds;
      },
      [&] { return ReadOnce(fs, {"orb5ndx.dat", "orb5.dat"}); });
}

void BM_ScaleLoad(benchmark::State& state) {
  SetLabel(state);
  LoadPaired(state, ScaleCatalogue(static_cast<int>(state.range(0))));
}

void BM_ScaleLoad_Posix(benchmark::State& state) {
  SetLabel(state);
  RealFiles files(static_cast<int>(state.range(0)));
  LoadPaired(state, files.fs);
}

// Each iteration opens a catalogue without an index and rebuilds it; a read-only catalogue
// keeps the rebuilt index in memory, else it is written (and the file removed again after,
// and then `after` run).
void RebuildPaired(benchmark::State& state, FileSystem& fs, bool read_only,
                   const std::function<void()>& after = [] {}) {
  Paired(
      state,
      [&] {
        FileServices files(fs);
        Store store(files);
        store.ReadOnlyMode = read_only;
        const double seconds = SecondsOf([&] {
          if (LoadCatalogue(store) != CatalogueState::IndexMissing) abort();
          if (RebuildIndex(store) != Status::Ok) abort();
        });
        static_cast<void>(CloseCatalogue(store));
        if (!read_only && fs.Remove("orb5ndx.dat") != 0) abort();
        after();
        return seconds;
      },
      [&] { return ReadOnce(fs, {"orb5.dat"}); });
}

void BM_ScaleRebuild(benchmark::State& state) {
  SetLabel(state);
  const int shape = static_cast<int>(state.range(0));
  MemoryFileSystem fs;
  fs.AddFile("orb5.dat", ScaleCatalogue(shape).Contents("orb5.dat"));
  RebuildPaired(state, fs, false, [&] { fs.ClearLog(); });
}

// Against a real read of the data file. Read-only, so the index is not written: the flushes
// of a written index cost what the disk takes, not what the rebuild does.
void BM_ScaleRebuild_Posix(benchmark::State& state) {
  SetLabel(state);
  RealFiles files(static_cast<int>(state.range(0)), false);
  RebuildPaired(state, files.fs, true);
}

// The least a walk from record to record can cost: a bare loop over bytes already read,
// each hop waiting for the length byte before it (the heads and sizes of the records the
// rebuild takes, and nothing else), against the same read. What the rebuild costs beyond
// reading is at least this ratio.
void BM_ScaleRebuildFloor(benchmark::State& state) {
  SetLabel(state);
  MemoryFileSystem& fs = ScaleCatalogue(static_cast<int>(state.range(0)));
  const std::string bytes = fs.Contents("orb5.dat");
  const auto* const start = reinterpret_cast<const uint8_t*>(bytes.data());
  Paired(
      state,
      [&] {
        return SecondsOf([&] {
          const uint8_t* p = start;
          for (int records = 0; records < LargestIndexCapacity && p < start + bytes.size() && *p != 0;
               ++records) {
            const bool various = p[1] == '#';
            p += 1 + p[0];
            p += 1 + p[0] + 6;  // the title and the code
            for (int t = 0; t < MaxTracks; ++t) {
              const uint8_t title = p[2];
              p += 3;
              if (title == 0) break;  // the terminator
              p += title;
              if (various) p += 1 + *p;
              ++p;  // the lyrics flag
            }
            for (int line = 0; line < CommentLines; ++line) p += 1 + *p;
          }
          benchmark::DoNotOptimize(p);
        });
      },
      [&] { return ReadOnce(fs, {"orb5.dat"}); });
}

void SearchPaired(benchmark::State& state, FileSystem& fs) {
  Started s(fs, true);
  s.program.cdedit.SearchText = Text60::From("NO TRACK HAS THIS TITLE");
  Paired(
      state,
      [&] {
        return SecondsOf([&] {
          if (!ScanCatalogue(s.program.catalogue, SearchField::TrackTitle)) abort();
        });
      },
      [&] { return ReadOnce(fs, {"orb5.dat"}); });
  if (s.program.store.Matches.MatchCount != 0) state.SkipWithError("the title was found");
}

void BM_ScaleTrackTitleSearch(benchmark::State& state) {
  SetLabel(state);
  SearchPaired(state, ScaleCatalogue(static_cast<int>(state.range(0))));
}

void BM_ScaleTrackTitleSearch_Posix(benchmark::State& state) {
  SetLabel(state);
  RealFiles files(static_cast<int>(state.range(0)));
  SearchPaired(state, files.fs);
}

void BM_ScaleStatistics(benchmark::State& state) {
  SetLabel(state);
  MemoryFileSystem& fs = ScaleCatalogue(static_cast<int>(state.range(0)));
  Started s(fs, true);
  Paired(
      state,
      [&] {
        s.terminal.Press(Key::Esc, 0x1B);
        return SecondsOf([&] { ShowStatistics(s.program.catalogue); });
      },
      [&] { return ReadOnce(fs, {"orb5.dat"}); });
}

// Tab, ten times in one visit of the browser (which ends where it began, so nothing is
// written), against ten stable sorts of the entries, by title and by artist in turn.
void BM_ScaleTab(benchmark::State& state) {
  SetLabel(state);
  MemoryFileSystem& fs = ScaleCatalogue(static_cast<int>(state.range(0)));
  Started s(fs, true);
  constexpr int Tabs = 10;
  // The entries as strings of their own, the way an index of strings would hold them.
  struct Entry {
    std::string Artist, Title;
  };
  std::vector<Entry> entries;
  for (int k = 1; k <= s.program.store.Index.IndexCount; ++k) {
    const IndexEntry e = s.program.store.Index.Entry(k);
    entries.push_back({std::string(e.Artist), std::string(e.Title)});
  }
  auto by = [](bool artist) {
    return [artist](const Entry& a, const Entry& b) {
      const int first = artist ? a.Artist.compare(b.Artist) : a.Title.compare(b.Title);
      if (first != 0) return first < 0;
      return artist ? a.Title < b.Title : a.Artist < b.Artist;
    };
  };
  Paired(
      state,
      [&] {
        for (int i = 0; i < Tabs; ++i) s.terminal.Press(Key::Tab, '\t');
        s.terminal.Press(Key::Esc, 0x1B);
        return SecondsOf([&] { BrowseIndex(s.program.catalogue); });
      },
      [&] {
        std::vector<Entry> copy = entries;
        return SecondsOf([&] {
          for (int i = 0; i < Tabs; ++i) std::stable_sort(copy.begin(), copy.end(), by(i % 2 == 1));
          benchmark::DoNotOptimize(copy.data());
        });
      },
      Tabs);
}

// A browser visit of `repeats` keys on the catalogue of `shape` (which stays open between
// visits unless the keys change it, when program and files are fresh each time).
class BrowserVisits {
 public:
  BrowserVisits(std::function<void(TestBackend&, int)> press, bool changes)
      : press_(std::move(press)), changes_(changes) {
    for (int shape : {1, 3}) {
      index_[shape] = ScaleCatalogue(shape).Contents("orb5ndx.dat");
      if (changes_) ScaleCatalogue(shape).Remove("deleted.dat");
    }
  }
  double Visit(int shape, int repeats) {
    MemoryFileSystem& fs = ScaleCatalogue(shape);
    std::unique_ptr<Started>& s = kept_[shape];
    if (!s) s = std::make_unique<Started>(fs);
    for (int i = 0; i < repeats; ++i) press_(s->terminal, i);
    s->terminal.Press(Key::Esc, 0x1B);
    const double seconds = SecondsOf([&] { BrowseIndex(s->program.catalogue); });
    if (changes_) {
      s.reset();
      fs.AddFile("orb5ndx.dat", index_[shape]);
      fs.Remove("deleted.dat");
    }
    fs.ClearLog();
    return seconds;
  }

 private:
  std::function<void(TestBackend&, int)> press_;
  bool changes_;
  std::unique_ptr<Started> kept_[4];
  std::string index_[4];
};

// PgDn and PgUp in turn, 200 in one visit, at 32767 CDs against the same at 75.
void BM_ScaleBrowserPageTurn(benchmark::State& state) {
  state.SetLabel("32767 against 75");
  constexpr int Turns = 200;
  BrowserVisits visits([](TestBackend& t, int i) { t.Press(i % 2 == 0 ? Key::PgDn : Key::PgUp); },
                       false);
  Paired(
      state, [&] { return visits.Visit(1, Turns); }, [&] { return visits.Visit(3, Turns); }, Turns);
}

// Ctrl+D and "y": what a visit of 21 deletions costs beyond one of a single deletion, which
// enters, draws and leaves the browser (writing the index) alike; at 32767 CDs against 75.
void BM_ScaleBrowserDelete(benchmark::State& state) {
  state.SetLabel("32767 against 75");
  constexpr int Deletions = 21;
  BrowserVisits visits(
      [](TestBackend& t, int) {
        t.PressCtrl(Key::D);
        t.Type("y");
      },
      true);
  auto beyond_one = [&](int shape) { return visits.Visit(shape, Deletions) - visits.Visit(shape, 1); };
  Paired(state, [&] { return beyond_one(1); }, [&] { return beyond_one(3); }, Deletions - 1);
}

// 5000 dead records (CDs 5000..9999), then the 5000 live CDs of the index (0..4999).
struct OptimizeCatalogue {
  std::string data, index;
  std::vector<uint32_t> offsets;
  std::vector<size_t> sizes;
};

const OptimizeCatalogue& Optimizable() {
  static const OptimizeCatalogue bytes = [] {
    OptimizeCatalogue c;
    SampleOptions options;
    options.tracks = 12;
    auto cd = std::make_unique<CdRecord>();
    for (int n = 5000; n < 10000; ++n) {
      MakeSampleCd(options, n, *cd);
      c.data += EncodeCdRecord(*cd);
    }
    for (int n = 0; n < 5000; ++n) {
      MakeSampleCd(options, n, *cd);
      const std::string record = EncodeCdRecord(*cd);
      c.offsets.push_back(static_cast<uint32_t>(c.data.size()));
      c.sizes.push_back(record.size());
      c.data += record;
    }
    c.index = EncodeIndexBytes("orb5", 2, true, c.offsets.data(), c.offsets.size());
    return c;
  }();
  return bytes;
}

void PutFile(FileSystem& fs, const char* name, const std::string& bytes) {
  RealFiles::PutFile(fs, name, bytes);
}

void OptimizePaired(benchmark::State& state, FileSystem& fs) {
  const OptimizeCatalogue& c = Optimizable();
  Paired(
      state,
      [&] {
        PutFile(fs, "orb5.dat", c.data);
        PutFile(fs, "orb5ndx.dat", c.index);
        auto s = std::make_unique<Started>(fs);
        s->terminal.Type("n");  // lyric links as they are
        const double seconds = SecondsOf([&] { OptimizeDataFile(s->program.catalogue); });
        if (s->program.store.Index.Position(2) != c.sizes[0]) abort();
        return seconds;
      },
      [&] {
        PutFile(fs, "orb5.dat", c.data);
        return SecondsOf([&] { CopyLiveBytes(fs, c.offsets, c.sizes); });
      });
}

void BM_ScaleOptimize_Memory(benchmark::State& state) {
  state.SetLabel("5000 live, 5000 dead");
  MemoryFileSystem fs;
  OptimizePaired(state, fs);
}

void BM_ScaleOptimize_Posix(benchmark::State& state) {
  state.SetLabel("5000 live, 5000 dead");
  TempDir dir;
  PosixFileSystem fs;
  OptimizePaired(state, fs);
}

void Shapes(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ScaleLoad)->Apply(Shapes);
BENCHMARK(BM_ScaleLoad_Posix)->Apply(Shapes);
BENCHMARK(BM_ScaleRebuild)->Apply(Shapes);
BENCHMARK(BM_ScaleRebuild_Posix)->Apply(Shapes);
BENCHMARK(BM_ScaleRebuildFloor)->Apply(Shapes);
BENCHMARK(BM_ScaleTrackTitleSearch)->Apply(Shapes);
BENCHMARK(BM_ScaleTrackTitleSearch_Posix)->Apply(Shapes);
BENCHMARK(BM_ScaleStatistics)->Apply(Shapes);
BENCHMARK(BM_ScaleTab)->Apply(Shapes);
BENCHMARK(BM_ScaleBrowserPageTurn)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleBrowserDelete)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleOptimize_Memory)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleOptimize_Posix)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace discorb
