// Opening the catalogue at start-up. The index file gives the order and the offsets of the
// CDs; the artist, title and code of each are then read from its record in the data file,
// which stays open (and, unless the catalogue is opened read-only, locked against a second
// writer) for the whole run. An index file that is missing, short, or not an index is not
// an error: the caller rebuilds the index by scanning the data file. Loading changes no file,
// except that a missing data file is created empty.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "dosfiles/dos_names.h"
#include "store/byte_order.h"
#include "store/file_swap.h"
#include "store/record_reader.h"
#include "store/record_scan.h"
#include "store/store.h"

namespace discorb {

namespace {

// Reads "orb5ndx.dat"; false when it is missing or unreadable. *positions gets its offsets
// in index order (the entries are made from them once the data file is open).
bool ReadIndexFile(Store& store, std::vector<uint32_t>* positions) {
  FileServices& files = store.files;
  CatalogueIndex& index = store.Index;
  // The index is only read here, so a read-only index file loads as well.
  if (OpenFile(files, IndexFileName, ReadOnlyAccess, &store.IndexFileHandle) != Status::Ok) {
    return false;
  }
  // Two reads: the header with the count, then every offset the count names. Their status
  // needs no look of its own: a failed read delivers nothing, and an index that delivers
  // less than its layout asks for is unreadable, whatever the cause.
  constexpr size_t HeaderBytes = 5;
  constexpr size_t CountBytes = 2;
  uint8_t head[HeaderBytes + CountBytes];
  size_t got = 0;
  static_cast<void>(ReadFile(files, store.IndexFileHandle, head, sizeof head, &got));
  std::memcpy(store.IndexHeader.data(), head, std::min(got, HeaderBytes));
  bool readable = false;
  if (got >= HeaderBytes && std::memcmp(head, "orb5", 4) == 0) {
    store.ColourSchemeNumber = store.IndexHeader[4];
    const auto count = got == sizeof head
                           ? static_cast<int16_t>(GetLittleEndian16(head + HeaderBytes))
                           : INT16_MIN;
    // -32768 has no magnitude in 16 bits: such an index is as damaged as any other.
    if (count != INT16_MIN) {
      if (count < 0) index.SortedByArtist = false;
      const int n = count < 0 ? -count : count;
      // The offsets are read straight into their places, and put in the host's order there.
      positions->resize(static_cast<size_t>(n));
      const size_t bytes = 4 * positions->size();
      got = 0;
      if (n > 0) static_cast<void>(ReadFile(files, store.IndexFileHandle, positions->data(), bytes, &got));
      readable = got == bytes;
      if (readable) {
        for (uint32_t& offset : *positions) {
          uint8_t le[4];
          std::memcpy(le, &offset, sizeof le);
          offset = GetLittleEndian32(le);
        }
      } else {
        positions->clear();
      }
    }
  }
  // Closing a file only read cannot lose anything that was read.
  static_cast<void>(store.IndexFileHandle.Close());
  if (!readable) {
    index.Resize(0);
    index.SortedByArtist = true;
  }
  return readable;
}

// Opens "orb5.dat", creating it empty when it is missing (then *created). A failure:
// neither worked, the catalogue is unusable.
FileStatus OpenDataFile(Store& store, bool* created) {
  FileServices& files = store.files;
  OpenMode mode = store.ReadOnlyMode ? ReadOnlyAccess : OpenMode{};
  FileStatus status = OpenFile(files, DataFileName, mode, &store.DataFileHandle);
  // Beside a swap's marker the data file is away under its kept name, for a moment or until
  // a writer's start finishes the swap; a read-only start makes no empty one in its place,
  // which the swap would take for the catalogue there (and keep instead of the real one).
  if (status == Status::FileNotFound && store.ReadOnlyMode &&
      AnyDosNameExists(files.fs, {OptimizeMarkerName})) {
    return files.FileResult = status;
  }
  if (status == Status::FileNotFound) {
    store.Index.Resize(0);  // a new catalogue, whatever the index file said
    status = CreateFile(files, DataFileName, FileAttributes{}, &store.DataFileHandle);
    *created = status == Status::Ok;
  }
  files.FileResult = status;
  return status;
}

// Only one writer at a time. Where the file system offers no locks, the catalogue opens.
bool LockedByAnother(Store& store) {
  if (store.ReadOnlyMode) return false;
  FileStatus status = LockFile(store.files, store.DataFileHandle);
  if (status != Status::LockViolation) return false;
  // Nothing was written through this handle; the lock refusal is what the caller reports.
  static_cast<void>(store.DataFileHandle.Close());
  store.files.FileResult = status;
  return true;
}

void RemoveIndexLeftover(Store& store) {
  DirectoryEntry entry;
  if (FindFirstFile(store.files, TemporaryIndexName, FileAttributes{}, &entry) == Status::Ok) {
    // One that cannot be removed does no harm: the next index write replaces it.
    (void)DeleteFile(store.files, TemporaryIndexName);
  }
}

// Loading once the catalogue's lock is held (or not needed). A data file that cannot be
// opened leaves its status in *failure.
CatalogueState OpenLockedCatalogue(Store& store, FileStatus* failure) {
  CatalogueIndex& index = store.Index;
  // A swap of the catalogue's files (Optimize, the upgrade) that was cut short is finished,
  // or undone, before anything is read, and the files of writes cut short are removed.
  // Almost always there are none: one look at the directory tells, instead of a lookup of
  // each of its files.
  const bool leftovers = AnyDosNameExists(
      store.files.fs, {OptimizeMarkerName, NewDataFileName, NewIndexFileName, TemporaryIndexName});
  switch (leftovers ? FinishInterruptedSwap(store) : RecoveryResult::NothingToDo) {
    case RecoveryResult::Locked:
      return CatalogueState::CatalogueLocked;
    case RecoveryResult::Failed:
      return CatalogueState::CatalogueUnusable;
    case RecoveryResult::NothingToDo:
    case RecoveryResult::Finished:
    case RecoveryResult::Restored:
      break;
  }
  std::vector<uint32_t> positions;
  bool loaded = ReadIndexFile(store, &positions);
  bool created = false;
  *failure = OpenDataFile(store, &created);
  const bool usable = *failure == Status::Ok;
  if (!usable || LockedByAnother(store)) {
    index.Resize(0);
    return usable ? CatalogueState::CatalogueLocked : CatalogueState::CatalogueUnusable;
  }
  // With the locks held no write can be under way: new files without a marker are what a
  // swap cut short before it was complete left behind, and "orb5ndx.tmp" what an index
  // write cut short left (the index it was to replace is whole).
  if (!store.ReadOnlyMode && leftovers) {
    RemoveSwapLeftovers(store);
    RemoveIndexLeftover(store);
  }
  if (!created && !loaded) return CatalogueState::IndexMissing;
  if (!created) LoadIndexOfPositions(store, positions);  // else a new, empty catalogue
  store.IndexCapacity = std::max(store.IndexCapacity, static_cast<int>(index.IndexCount));
  if (created) positions.clear();
  RecordSavedCatalogue(store, std::move(positions));
  return CatalogueState::CatalogueOpen;
}

}  // namespace

CatalogueState LoadCatalogue(Store& store, FileStatus* failure) {
  FileStatus status = Status::Ok;
  if (failure == nullptr) failure = &status;
  *failure = Status::Ok;
  CatalogueIndex& index = store.Index;
  index.Resize(0);
  index.SortedByArtist = true;
  // Nothing is looked at before the lock is held: another program may be in the middle of
  // replacing the files.
  if (!store.ReadOnlyMode && !store.catalogue_lock.Take()) return CatalogueState::CatalogueLocked;
  const CatalogueState state = OpenLockedCatalogue(store, failure);
  if (state == CatalogueState::CatalogueLocked || state == CatalogueState::CatalogueUnusable) {
    store.catalogue_lock.Release();
  }
  return state;
}

FileStatus CloseCatalogue(Store& store) {
  const FileStatus status = store.DataFileHandle.Close();
  store.catalogue_lock.Release();
  return status;
}

namespace {

// The rebuild reads the data file in pieces small enough to stay in the processor's cache
// while the walk goes over them, into the same buffer each time.
constexpr size_t RebuildPiece = 256 * 1024;

// Adds the CD of a record the rebuild found, in room made for many at a time.
void AddFoundCd(Store& store, const RecordHead& cd, uint32_t offset) {
  CatalogueIndex& index = store.Index;
  const std::string_view artist = cd.VariousArtists ? VariousArtistsText : cd.Artist;
  if (index.AppendReserved(artist, cd.Title, cd.Code, offset)) return;
  // As many entries again as there are, and their texts, so that the room is made about
  // once for each doubling of the index.
  const auto more = static_cast<size_t>(std::max<int>(index.IndexCount, 256));
  try {
    index.ReserveAppends(more, more * CatalogueIndex::TypicalTextBytes);
  } catch (const std::bad_alloc&) {
    // What memory is left may still take this CD.
  }
  if (!index.AppendReserved(artist, cd.Title, cd.Code, offset)) {
    AddEntryToIndex(store, artist, cd.Title, false, cd.Code, offset);
  }
}

}  // namespace

FileStatus RebuildIndex(Store& store) {
  CatalogueIndex& index = store.Index;
  // The old index file is not deleted first: the new one replaces it in one step. The scan
  // is one pass over the data file: each record starts where the one before it ended.
  RecordScanner scanner(store, store.DataFileHandle, RebuildPiece);
  uint32_t offset = 0;
  while (index.IndexCount < LargestIndexCapacity) {
    const SizedHead cd = scanner.HeadAndSizeOnlyAt(offset);
    if (cd.Artist.empty()) break;  // the end of the records
    AddFoundCd(store, cd, offset);
    const uint64_t next = uint64_t{offset} + cd.Size;
    if (next > UINT32_MAX) break;  // beyond what an offset can name
    offset = static_cast<uint32_t>(next);
  }
  store.ScanPosition = offset;
  index.SortedByArtist = true;
  SortIndex(store, true);
  store.IndexCapacity = std::max(store.IndexCapacity, static_cast<int>(index.IndexCount));
  // The rebuilt index is what the data file holds, whether or not its file can be written.
  RecordSavedCatalogue(store);
  // A read-only catalogue keeps the rebuilt index in memory only.
  if (store.ReadOnlyMode) return Status::Ok;
  return WriteIndexFile(store);
}

}  // namespace discorb
