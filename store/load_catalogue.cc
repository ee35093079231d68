// Opening the catalogue at start-up. The index file gives the order and the offsets of the
// CDs; the artist, title and code of each are then read from its record in the data file,
// which stays open (and, unless the catalogue is opened read-only, locked against a second
// writer) for the whole run. An index file that is missing, short, or not an index is not
// an error: the caller rebuilds the index by scanning the data file. Loading changes no file,
// except that a missing data file is created empty.
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include "dosfiles/dos_names.h"
#include "store/byte_order.h"
#include "store/file_swap.h"
#include "store/record_reader.h"
#include "store/store.h"

namespace discorb {

namespace {

// The heads are read in pieces of this size: few reads, and a buffer that stays small.
constexpr size_t HeadWindowPiece = 128 * 1024;

// Reads "orb5ndx.dat" into the index; false when it is missing or unreadable.
bool ReadIndexFile(Store& store) {
  FileServices& files = store.files;
  CatalogueIndex& index = store.Index;
  // The index is only read here, so a read-only index file loads as well.
  if (OpenFile(files, IndexFileName, ReadOnlyAccess, &store.IndexFileHandle) != Status::Ok) {
    return false;
  }
  // One read for the whole index (header, count and at most 75 offsets), whose bytes are
  // then taken as reading the three parts in turn would take them. Its status needs no look
  // of its own: a failed read delivers nothing, and an index that delivers less than its
  // layout asks for is unreadable, whatever the cause.
  constexpr size_t HeaderBytes = 5;
  constexpr size_t CountBytes = 2;
  uint8_t bytes[HeaderBytes + CountBytes + 4 * IndexCapacity];
  size_t got = 0;
  static_cast<void>(ReadFile(files, store.IndexFileHandle, bytes, sizeof bytes, &got));
  std::memcpy(store.IndexHeader.data(), bytes, std::min(got, HeaderBytes));
  bool readable = false;
  if (got >= HeaderBytes && std::memcmp(bytes, "orb5", 4) == 0) {
    store.ColourSchemeNumber = store.IndexHeader[4];
    const auto count = got >= HeaderBytes + CountBytes
                           ? static_cast<int16_t>(GetLittleEndian16(bytes + HeaderBytes))
                           : INT16_MIN;
    // -32768 has no magnitude in 16 bits: such an index is as damaged as any other.
    if (count != INT16_MIN) {
      if (count < 0) index.SortedByArtist = false;
      int n = count < 0 ? -count : count;
      index.IndexCount = static_cast<int16_t>(n > IndexCapacity ? IndexCapacity : n);
      const uint8_t* offsets = bytes + HeaderBytes + CountBytes;
      readable = got - HeaderBytes - CountBytes >= 4 * static_cast<size_t>(index.IndexCount);
      for (int k = 1; readable && k <= index.IndexCount; ++k) {
        index.Position(k) = GetLittleEndian32(offsets + 4 * (k - 1));
      }
    }
  }
  // Closing a file only read cannot lose anything that was read.
  static_cast<void>(store.IndexFileHandle.Close());
  if (!readable) {
    index.IndexCount = 0;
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
  if (status == Status::FileNotFound) {
    store.Index.IndexCount = 0;  // a new catalogue, whatever the index file said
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

// Fills entry k from the head of its record: artist, title, code. The reads are not
// checked: an offset at or past the end of the file gives an empty artist and title and
// the blank code.
void LoadIndexEntry(Store& store, int k, FileWindow& window) {
  RecordReader reader(store.files, window, store.Index.Position(k));
  // A fresh text for each field, so that a field cut short by the end of the file cannot
  // show characters of the one before it.
  Text60 artist, title;
  reader.ReadText(artist);
  reader.ReadText(title);
  store.Index.Code(k) = BlankCode;
  reader.ReadBytes(store.Index.Code(k).data(), store.Index.Code(k).size());
  IndexEntry& entry = store.Index.Entry(k);
  entry.Artist = artist.Length > 0 && artist.At(1) == '#' ? std::string(VariousArtistsText)
                                                           : artist.Text();
  entry.Title = title.Text();
}

// The heads are read in the order of their offsets, through one window on the data file:
// one pass of large reads over the file instead of a seek and a read for each CD.
void LoadIndexEntries(Store& store) {
  const CatalogueIndex& index = store.Index;
  std::array<int, IndexCapacity> order{};
  const auto entries = order.begin() + index.IndexCount;
  std::iota(order.begin(), entries, 1);
  std::sort(order.begin(), entries, [&](int a, int b) {
    return index.Position(a) < index.Position(b) || (index.Position(a) == index.Position(b) && a < b);
  });
  FileWindow window(store.files, store.DataFileHandle, HeadWindowPiece, HeadWindowPiece);
  for (auto k = order.begin(); k != entries; ++k) LoadIndexEntry(store, *k, window);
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
  bool loaded = ReadIndexFile(store);
  bool created = false;
  *failure = OpenDataFile(store, &created);
  const bool usable = *failure == Status::Ok;
  if (!usable || LockedByAnother(store)) {
    index.IndexCount = 0;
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
  if (!created) LoadIndexEntries(store);  // else a new, empty catalogue
  RecordSavedCatalogue(store);
  return CatalogueState::CatalogueOpen;
}

}  // namespace

CatalogueState LoadCatalogue(Store& store, FileStatus* failure) {
  FileStatus status = Status::Ok;
  if (failure == nullptr) failure = &status;
  *failure = Status::Ok;
  CatalogueIndex& index = store.Index;
  index.IndexCount = 0;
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

FileStatus RebuildIndex(Store& store) {
  FileServices& files = store.files;
  CatalogueIndex& index = store.Index;
  // The old index file is not deleted first: the new one replaces it in one step.
  store.ScanPosition = 0;
  for (int scanned = 0; scanned < IndexCapacity && index.IndexCount < IndexCapacity;
       ++scanned) {
    ReadCdRecord(store, store.DataFileHandle, store.ScanPosition);
    if (store.Cd.Artist.Length == 0) break;  // the end of the records
    AddToIndex(store, store.ScanPosition);
    int64_t next = 0;
    // Where the position cannot be told, the records after this one cannot be found.
    if (SeekFile(files, store.DataFileHandle, 0, 1, &next) != Status::Ok) break;
    store.ScanPosition = static_cast<uint32_t>(next);
  }
  index.SortedByArtist = true;
  SortIndex(store, true);
  // The rebuilt index is what the data file holds, whether or not its file can be written.
  RecordSavedCatalogue(store);
  // A read-only catalogue keeps the rebuilt index in memory only.
  if (store.ReadOnlyMode) return Status::Ok;
  return WriteIndexFile(store);
}

}  // namespace discorb
