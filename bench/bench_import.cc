// Importing a music library of 500 albums of 12 tracks (FLAC files in a folder per album,
// in a folder per artist, tagged as a tagger tags them, lyrics on every third track),
// against its baseline in the same run: reading the same files' tags and lengths with
// TagLib alone, one FileRef after another over a list of their paths made beforehand. The
// import's time (the reported one) is the whole of discorb-import's work on the library:
// finding the files, reading each through TagLib, grouping them into CDs, making the
// records, and adding them to catalogues in memory, 75 CDs a catalogue (a catalogue's
// capacity). Counter `ratio` is the import's time over TagLib's, measured in the same
// iterations; the figure to hold is at most 1.5.
#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dosfiles/memory_file_system.h"
#include "import/disc_drive.h"
#include "import/import_cds.h"
#include "import/read_sources.h"

namespace discorb {
namespace {

constexpr int Albums = 500;
constexpr int TracksPerAlbum = 12;

std::string Be(uint64_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

std::string Le32(uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A FLAC file's metadata as an encoder writes it (STREAMINFO, then the Vorbis comments) and
// the start of a stream; TagLib reads no further than that.
std::string FlacFile(int seconds, const std::vector<std::string>& comments) {
  const uint64_t samples = 44100ull * static_cast<uint64_t>(seconds);
  const std::string info = Be(4096, 2) + Be(4096, 2) + Be(0, 3) + Be(0, 3) +
                           Be((44100ull << 44) | (1ull << 41) | (15ull << 36) | samples, 8) +
                           std::string(16, '\0');
  std::string tags = Le32(8) + "discorb!" + Le32(static_cast<uint32_t>(comments.size()));
  for (const std::string& c : comments) tags += Le32(static_cast<uint32_t>(c.size())) + c;
  return "fLaC" + std::string(1, '\0') + Be(info.size(), 3) + info + std::string(1, '\x84') +
         Be(tags.size(), 3) + tags + "\xFF\xF8" + std::string(4096, '\0');
}

struct Library {
  std::filesystem::path root;
  std::vector<std::string> paths;

  Library() {
    char pattern[] = "/tmp/discorb-bench-library-XXXXXX";
    root = mkdtemp(pattern);
    for (int a = 0; a < Albums; ++a) {
      const std::string artist = "Artist " + std::to_string(a / 4);
      const std::string album = "Album " + std::to_string(a);
      const std::filesystem::path folder = root / artist / album;
      std::filesystem::create_directories(folder);
      for (int t = 1; t <= TracksPerAlbum; ++t) {
        std::vector<std::string> comments = {
            "TITLE=Track number " + std::to_string(t) + " of " + album,
            "ARTIST=" + artist, "ALBUMARTIST=" + artist, "ALBUM=" + album,
            "TRACKNUMBER=" + std::to_string(t) + "/" + std::to_string(TracksPerAlbum),
            "DISCNUMBER=1/1", "DATE=1994-05-01", "GENRE=Jazz", "LABEL=Blue Note",
            "CATALOGNUMBER=BN-" + std::to_string(a)};
        if (t % 3 == 0) comments.push_back("LYRICS=First line\nSecond line\nThird line");
        char name[16];
        std::snprintf(name, sizeof name, "%02d.flac", t);
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << FlacFile(150 + t, comments);
        paths.push_back(path);
      }
    }
  }
  ~Library() { std::filesystem::remove_all(root); }
};

Library& TheLibrary() {
  static Library library;
  return library;
}

void Import(const Library& library) {
  RecordingDiscDrive drive;
  std::ostringstream quiet;
  ProgressLine progress(quiet, false);
  SourceOptions options;
  options.recursive = true;
  SourcesRead run = ReadSources({library.root.string()}, options, drive, progress);
  if (run.refusal || run.cds.size() != Albums) std::abort();
  for (size_t first = 0; first < run.cds.size(); first += DefaultIndexCapacity) {
    std::vector<ImportedCd> batch(run.cds.begin() + static_cast<long>(first),
                                  run.cds.begin() + static_cast<long>(std::min(run.cds.size(), first + DefaultIndexCapacity)));
    MemoryFileSystem fs;
    FileServices files(fs);
    Store store(files);
    std::ostringstream out, err;
    if (ImportCds(store, batch, ImportOptions{}, out, err) != ImportOk) std::abort();
  }
}

void ReadWithTagLibAlone(const Library& library) {
  size_t total = 0;
  for (const std::string& path : library.paths) {
    TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Average);
    if (file.isNull() || file.tag() == nullptr || file.audioProperties() == nullptr) std::abort();
    const TagLib::Tag* tag = file.tag();
    total += tag->title().size() + tag->artist().size() + tag->album().size() + tag->genre().size() +
             tag->year() + tag->track() +
             static_cast<size_t>(file.audioProperties()->lengthInMilliseconds());
  }
  benchmark::DoNotOptimize(total);
}

template <typename F>
double Seconds(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ImportLibraryVsTagLibAlone(benchmark::State& state) {
  const Library& library = TheLibrary();
  ReadWithTagLibAlone(library);  // the files in the page cache for both
  double import_total = 0, taglib_total = 0;
  for (auto _ : state) {
    const double import_seconds = Seconds([&] { Import(library); });
    taglib_total += Seconds([&] { ReadWithTagLibAlone(library); });
    import_total += import_seconds;
    state.SetIterationTime(import_seconds);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["taglib_ms"] = benchmark::Counter(taglib_total * 1000 / iterations);
  state.counters["ratio"] = benchmark::Counter(import_total / taglib_total);
  state.counters["files"] = benchmark::Counter(static_cast<double>(library.paths.size()));
}
BENCHMARK(BM_ImportLibraryVsTagLibAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace discorb
