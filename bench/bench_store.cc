// Loading and rebuilding a full catalogue (75 CDs of 99 tracks), from the in-memory file
// system and from real files. Each has a baseline in the same run that moves the same files'
// bytes with one read each, so a figure is read as a ratio against it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "dosfiles/memory_file_system.h"
#include "dosfiles/posix_file_system.h"
#include "store/store.h"

namespace discorb {
namespace {

// Builds one CD with all of its tracks and comment lines filled. The number n goes into artist,
// title and code, so records with different n differ, while the same n gives the same bytes again.
CdRecord FullCd(int n) {
  CdRecord cd;
  cd.Artist = Text60::From("ARTIST NUMBER " + std::to_string(n) + " WITH A LONGER NAME");
  cd.Title = Text60::From("TITLE OF THE ALBUM NUMBER " + std::to_string(n));
  std::string code = "C";
  code += std::to_string(n);  // g++ 12 -O3 warns falsely (-Wrestrict) on "C" + to_string
  // Copied character by character with no bound check on Code. The largest n passed is 1024, from
  // the 25 dead records numbered from 1000, which gives the five characters "C1024".
  for (size_t i = 0; i < code.size(); ++i) cd.Code[i] = code[i];
  for (int t = 1; t <= MaxTracks; ++t) {
    cd.Track(t).Title = Text60::From("TRACK TITLE " + std::to_string(t) + " OF A FULL COMPACT DISC");
    cd.Track(t).Length = static_cast<int16_t>(180 + t);
  }
  for (int j = 1; j <= CommentLines; ++j) cd.CommentLine(j) = Text60::From("A COMMENT LINE");
  return cd;
}

struct CatalogueBytes {
  std::string data, index;
};

// `dead` older copies first, then 75 live CDs indexed in order.
CatalogueBytes MakeCatalogue(int dead) {
  CatalogueBytes bytes;
  std::vector<uint32_t> offsets;
  for (int i = 0; i < dead; ++i) bytes.data += EncodeCdRecord(FullCd(1000 + i));
  for (int i = 0; i < DefaultIndexCapacity; ++i) {
    // Taken before the record is appended, so it is where that record starts. The dead records
    // above get no entry: without them the first offset is 0, with them it is their total size.
    offsets.push_back(static_cast<uint32_t>(bytes.data.size()));
    bytes.data += EncodeCdRecord(FullCd(i));
  }
  // The length is given explicitly: four letters and the byte 2. The capacity then goes into a
  // single byte followed by a zero, which holds only up to 255.
  bytes.index = std::string("orb5\x02", 5);
  bytes.index.push_back(static_cast<char>(DefaultIndexCapacity));
  bytes.index.push_back(0);
  for (uint32_t o : offsets) {
    // Four bytes per offset, lowest first, whatever the byte order of the machine: 0x00012345
    // becomes 45 23 01 00.
    for (int s = 0; s < 32; s += 8) bytes.index.push_back(static_cast<char>(o >> s));
  }
  return bytes;
}

// Built on the first call and kept. The benchmarks call it while setting up their files, so
// encoding stays out of the timed loops, and a benchmark and its baseline use identical bytes.
const CatalogueBytes& Full() {
  static const CatalogueBytes bytes = MakeCatalogue(0);
  return bytes;
}
// 25 unindexed records before the 75 live ones, so a rebuild works on a file of 100.
const CatalogueBytes& WithDeadSpace() {
  static const CatalogueBytes bytes = MakeCatalogue(25);
  return bytes;
}

// A directory holding the files, the current one while it lives (names are relative).
class TempCatalogueDir {
 public:
  explicit TempCatalogueDir(const CatalogueBytes& bytes, bool with_index) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) old_ = cwd;
    // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
    char pattern[] = "/tmp/discorb-bench-XXXXXX";
    dir_ = mkdtemp(pattern);
    // Must come before the files are written, since Put and the benchmarks open them by relative
    // name.
    std::filesystem::current_path(dir_);
    Put("orb5.dat", bytes.data);
    if (with_index) Put("orb5ndx.dat", bytes.index);
  }
  ~TempCatalogueDir() {
    // Leaves the directory first, so that the process is not standing in it when it is removed.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

 private:
  static void Put(const char* name, const std::string& bytes) {
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Catches a failed open too: write on descriptor -1 returns -1, which is not the size.
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) abort();
    close(fd);
  }
  std::string old_, dir_;
};

void Load(FileSystem& fs, benchmark::State& state) {
  FileServices files{fs};
  Store store{files};
  if (LoadCatalogue(store) != CatalogueState::CatalogueOpen) state.SkipWithError("not loaded");
  // Entries count from 1, so this touches the last one.
  benchmark::DoNotOptimize(store.Index.Entry(DefaultIndexCapacity).Artist.data());
  static_cast<void>(store.DataFileHandle.Close());  // only read
}

// Needs a directory without an index file. When read_only is false the index is written, so the
// caller must remove it before the next call or the IndexMissing check fails.
void Rebuild(FileSystem& fs, benchmark::State& state, bool read_only) {
  FileServices files{fs};
  Store store{files};
  store.ReadOnlyMode = read_only;
  if (LoadCatalogue(store) != CatalogueState::IndexMissing) state.SkipWithError("index found");
  if (RebuildIndex(store) != Status::Ok) state.SkipWithError("index not written");
  if (store.Index.IndexCount != DefaultIndexCapacity) state.SkipWithError("not rebuilt");
  static_cast<void>(store.DataFileHandle.Close());  // records only read
}

// Baseline: each file opened, read whole in one read and closed.
void ReadWhole(FileSystem& fs, const char* name, size_t size) {
  std::string buffer(size, '\0');
  HostHandle h;
  size_t done = 0;
  fs.Open(name, false, &h);
  fs.Read(h, buffer.data(), size, &done);
  fs.Close(h);
  benchmark::DoNotOptimize(buffer.data());
}

void BM_LoadCatalogue_Memory(benchmark::State& state) {
  MemoryFileSystem fs;
  fs.AddFile("orb5.dat", Full().data);
  fs.AddFile("orb5ndx.dat", Full().index);
  for (auto _ : state) Load(fs, state);
}
void BM_LoadBaseline_Memory(benchmark::State& state) {
  MemoryFileSystem fs;
  fs.AddFile("orb5.dat", Full().data);
  fs.AddFile("orb5ndx.dat", Full().index);
  for (auto _ : state) {
    ReadWhole(fs, "orb5ndx.dat", Full().index.size());
    ReadWhole(fs, "orb5.dat", Full().data.size());
  }
}
void BM_LoadCatalogue_Posix(benchmark::State& state) {
  TempCatalogueDir dir(Full(), true);
  PosixFileSystem fs;
  for (auto _ : state) Load(fs, state);
}
void BM_LoadBaseline_Posix(benchmark::State& state) {
  TempCatalogueDir dir(Full(), true);
  PosixFileSystem fs;
  for (auto _ : state) {
    ReadWhole(fs, "orb5ndx.dat", Full().index.size());
    ReadWhole(fs, "orb5.dat", Full().data.size());
  }
}

void BM_RebuildIndex_Memory(benchmark::State& state) {
  MemoryFileSystem fs;
  fs.AddFile("orb5.dat", WithDeadSpace().data);
  for (auto _ : state) {
    Rebuild(fs, state, false);
    state.PauseTiming();
    // Untimed, and needed so that the next iteration again starts without an index.
    fs.Remove("orb5ndx.dat");
    state.ResumeTiming();
  }
}
void BM_RebuildBaseline_Memory(benchmark::State& state) {
  MemoryFileSystem fs;
  fs.AddFile("orb5.dat", WithDeadSpace().data);
  for (auto _ : state) ReadWhole(fs, "orb5.dat", WithDeadSpace().data.size());
}
// The scan alone (read-only: no index file written, so no flush to the disk).
void BM_RebuildIndexScan_Posix(benchmark::State& state) {
  TempCatalogueDir dir(WithDeadSpace(), false);
  PosixFileSystem fs;
  for (auto _ : state) Rebuild(fs, state, true);
}
void BM_RebuildBaseline_Posix(benchmark::State& state) {
  TempCatalogueDir dir(WithDeadSpace(), false);
  PosixFileSystem fs;
  for (auto _ : state) ReadWhole(fs, "orb5.dat", WithDeadSpace().data.size());
}

// Benchmarks run in the order of registration by default, so each baseline comes right after the
// one it is compared with.
BENCHMARK(BM_LoadCatalogue_Memory);
BENCHMARK(BM_LoadBaseline_Memory);
BENCHMARK(BM_LoadCatalogue_Posix);
BENCHMARK(BM_LoadBaseline_Posix);
BENCHMARK(BM_RebuildIndex_Memory);
BENCHMARK(BM_RebuildBaseline_Memory);
BENCHMARK(BM_RebuildIndexScan_Posix);
BENCHMARK(BM_RebuildBaseline_Posix);

}  // namespace
}  // namespace discorb
