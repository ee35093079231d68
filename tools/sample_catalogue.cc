// Writing the sample catalogues. The history of a catalogue is played back as a shuffled
// sequence of appends: every CD of the index, an older copy before some of them, and CDs
// that were later deleted. For the current layout the records are encoded by the store and
// written in large writes (a sample of thousands of CDs needs no flush for each), and the
// index is built, sorted and written by the store's own operations; the old layout is
// written as raw bytes.
#include "tools/sample_catalogue.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "store/byte_order.h"
#include "store/store.h"
#include "upgrade/upgrade.h"

namespace discorb {
namespace {

enum class RecordKind { Live, OlderCopy, Deleted };

struct PlannedRecord {
  int number;
  RecordKind kind;
};

// The appends in the order they happened; an older copy always comes before the copy that
// replaced it.
std::vector<PlannedRecord> PlanRecords(const SampleOptions& options) {
  std::vector<PlannedRecord> plan;
  auto cd = std::make_unique<CdRecord>();
  for (int n = 0; n < options.cds; ++n) {
    plan.push_back({n, RecordKind::Live});
    if (MakeOlderCopy(options, n, *cd)) plan.push_back({n, RecordKind::OlderCopy});
  }
  const int deleted = SampleDeletedCount(options.cds);
  for (int n = options.cds; n < options.cds + deleted; ++n) plan.push_back({n, RecordKind::Deleted});

  SampleRandom random(options.seed);
  for (size_t i = plan.size(); i > 1; --i) {
    std::swap(plan[i - 1], plan[static_cast<size_t>(random.Below(static_cast<int>(i)))]);
  }
  std::map<int, size_t> live_at;
  for (size_t i = 0; i < plan.size(); ++i) {
    if (plan[i].kind == RecordKind::Live) live_at[plan[i].number] = i;
  }
  for (size_t i = 0; i < plan.size(); ++i) {
    if (plan[i].kind != RecordKind::OlderCopy) continue;
    size_t& live = live_at[plan[i].number];
    if (live < i) {
      std::swap(plan[i], plan[live]);
      live = i;
    }
  }
  return plan;
}

void MakePlannedCd(const SampleOptions& options, const PlannedRecord& record, CdRecord& cd) {
  if (record.kind != RecordKind::OlderCopy || !MakeOlderCopy(options, record.number, cd)) {
    MakeSampleCd(options, record.number, cd);
  }
  if (record.kind == RecordKind::Deleted) {
    for (TrackRecord& track : cd.Tracks) track.HasLyrics = false;  // deleted CDs keep no files
  }
}

// A file that an exception leaves behind is closed on the way out (ScopedFile); the
// failure reported is the one that threw.
ScopedFile CreateOrThrow(FileServices& files, std::string_view name) {
  ScopedFile file;
  if (CreateFile(files, name, FileAttributes{}, &file) != Status::Ok) {
    throw SampleError("cannot create " + std::string(name));
  }
  return file;
}

void WriteOrThrow(FileServices& files, FileHandle handle, const std::string& bytes,
                  std::string_view name) {
  size_t done = 0;
  if (WriteFile(files, handle, bytes.data(), bytes.size(), &done) != Status::Ok) {
    throw SampleError("cannot write " + std::string(name));
  }
}

void CloseOrThrow(FileServices& files, ScopedFile& file, std::string_view name) {
  const bool flushed = FlushFile(files, file) == Status::Ok;
  if (file.Close() != Status::Ok || !flushed) {
    throw SampleError("cannot write " + std::string(name));
  }
}

void WriteWholeFile(FileServices& files, std::string_view name, const std::string& bytes) {
  ScopedFile file = CreateOrThrow(files, name);
  WriteOrThrow(files, file, bytes, name);
  CloseOrThrow(files, file, name);
}

// A lyric file: written and closed, not flushed (a large sample has thousands of them).
void WriteLyricFile(FileServices& files, std::string_view name, const std::string& bytes) {
  ScopedFile file = CreateOrThrow(files, name);
  WriteOrThrow(files, file, bytes, name);
  if (file.Close() != Status::Ok) throw SampleError("cannot write " + std::string(name));
}

// The records written in pieces of about this size.
constexpr size_t WritePiece = 1 << 20;

std::string LyricText(const CdRecord& cd, int track) {
  const TrackRecord& t = cd.Track(track);
  std::string text = t.Title.Text() + "\r\n\r\n";
  for (int verse = 0; verse < 3; ++verse) {
    text += "OH " + t.Title.Text() + ", " + cd.Title.Text() + "\r\n";
  }
  return text;
}

void WriteLyricFiles(FileServices& files, const CdRecord& cd, SampleSummary& summary) {
  for (int i = 1; i <= CountTracks(cd); ++i) {
    if (!cd.Track(i).HasLyrics) continue;
    const std::string name = LyricFileName(i, cd.Code, "lyr");
    WriteLyricFile(files, name, LyricText(cd, i));
    summary.lyric_files.push_back(name);
  }
}

// Fills index_numbers from the offsets of the index, now in its final order.
void NumberIndex(const std::map<uint32_t, int>& number_at, SampleSummary& summary) {
  for (uint32_t offset : summary.index_offsets) summary.index_numbers.push_back(number_at.at(offset));
}

std::string DeletedFileBytes(const std::vector<uint32_t>& offsets) {
  std::string bytes;
  for (uint32_t offset : offsets) PutLittleEndian(bytes, offset, 4);
  return bytes;
}

// The order of deletion is not the order of appending.
std::vector<uint32_t> ShuffledDeletions(std::vector<uint32_t> offsets, uint64_t seed) {
  SampleRandom random(seed ^ 0xDE1E7EDULL);
  for (size_t i = offsets.size(); i > 1; --i) {
    std::swap(offsets[i - 1], offsets[static_cast<size_t>(random.Below(static_cast<int>(i)))]);
  }
  return offsets;
}

// Appends a piece of encoded records to the data file; the caller closes it on failure.
void WriteRecords(Store& store, const std::string& bytes) {
  size_t done = 0;
  if (WriteFile(store.files, store.DataFileHandle, bytes.data(), bytes.size(), &done) != Status::Ok) {
    throw SampleError("cannot write orb5.dat");
  }
}

void AppendPlannedRecords(Store& store, const SampleOptions& options, SampleSummary& summary,
                          std::map<uint32_t, int>& number_at) {
  std::vector<uint32_t> deleted;
  std::string pending;  // encoded records not yet written
  uint32_t written = 0;
  for (const PlannedRecord& record : PlanRecords(options)) {
    MakePlannedCd(options, record, store.Cd);
    const uint32_t offset = written + static_cast<uint32_t>(pending.size());
    pending += EncodeCdRecord(store.Cd);
    if (record.kind == RecordKind::Live) {
      AddToIndex(store, offset);
      number_at[offset] = record.number;
      WriteLyricFiles(store.files, store.Cd, summary);
    } else {
      summary.dead_offsets.push_back(offset);
      if (record.kind == RecordKind::Deleted) deleted.push_back(offset);
    }
    if (pending.size() >= WritePiece) {
      WriteRecords(store, pending);
      written += static_cast<uint32_t>(pending.size());
      pending.clear();
    }
  }
  if (!pending.empty()) WriteRecords(store, pending);
  summary.deleted_offsets = ShuffledDeletions(deleted, options.seed);
}

// The artist as the index shows it, for ordering the old index like discorb orders its own.
std::string IndexArtist(const CdRecord& cd) {
  return cd.VariousArtists ? std::string(VariousArtistsText) : cd.Artist.Text();
}

}  // namespace

SampleSummary WriteSampleCatalogue(FileServices& files, const SampleOptions& options) {
  if (options.cds < 0 || options.cds > LargestIndexCapacity) throw SampleError("too many CDs");
  // Whatever is still there is replaced below, or the creation fails and says so.
  for (std::string_view name : {DataFileName, IndexFileName, DeletedFileName}) {
    static_cast<void>(DeleteFile(files, name));
  }
  Store store(files);
  store.IndexCapacity = LargestIndexCapacity;
  // With no files at all the new data file is open and the index empty, whether or not the
  // store calls the missing index file a missing index.
  const CatalogueState state = LoadCatalogue(store);
  if (state != CatalogueState::CatalogueOpen && state != CatalogueState::IndexMissing) {
    throw SampleError("cannot create orb5.dat");
  }

  SampleSummary summary;
  std::map<uint32_t, int> number_at;
  AppendPlannedRecords(store, options, summary, number_at);
  // Every record was flushed as it was appended.
  CloseOrThrow(files, store.DataFileHandle, DataFileName);

  store.Index.SortedByArtist = true;
  SortIndex(store, true);
  if (WriteIndexFile(store) != Status::Ok) throw SampleError("cannot write orb5ndx.dat");
  for (int k = 1; k <= store.Index.IndexCount; ++k) summary.index_offsets.push_back(store.Index.Position(k));
  NumberIndex(number_at, summary);
  if (!summary.deleted_offsets.empty()) {
    WriteWholeFile(files, DeletedFileName, DeletedFileBytes(summary.deleted_offsets));
  }
  return summary;
}

SampleSummary WriteOldCatalogue(FileServices& files, const SampleOptions& options) {
  if (options.cds < 0 || options.cds > LargestIndexCapacity) throw SampleError("too many CDs");
  SampleSummary summary;
  std::map<uint32_t, int> number_at;
  std::vector<std::pair<std::string, std::string>> keys;  // index artist and title, by CD
  auto cd = std::make_unique<CdRecord>();

  ScopedFile data = CreateOrThrow(files, OldDataFileName);
  uint32_t end = 0;
  for (const PlannedRecord& record : PlanRecords(options)) {
    MakePlannedCd(options, record, *cd);
    const std::string bytes = EncodeCdRecord(*cd, false);
    WriteOrThrow(files, data, bytes, OldDataFileName);
    if (record.kind == RecordKind::Live) {
      number_at[end] = record.number;
      summary.index_offsets.push_back(end);
      keys.emplace_back(IndexArtist(*cd), cd->Title.Text());
    } else {
      summary.dead_offsets.push_back(end);
    }
    end += static_cast<uint32_t>(bytes.size());
  }
  CloseOrThrow(files, data, OldDataFileName);

  // Ordered by artist, then title, as the previous program kept its index.
  std::vector<size_t> order(summary.index_offsets.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  std::vector<uint32_t> sorted;
  for (size_t i : order) sorted.push_back(summary.index_offsets[i]);
  summary.index_offsets = sorted;
  NumberIndex(number_at, summary);

  WriteWholeFile(files, OldIndexFileName,
                 EncodeIndexBytes("orb4", 2, true, summary.index_offsets.data(),
                                  summary.index_offsets.size()));
  return summary;
}

}  // namespace discorb
