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
#include <vector>

#include "dosfiles/dos_names.h"
#include "store/byte_order.h"
#include "store/optimize_files.h"
#include "store/record_reader.h"
#include "store/record_scan.h"
#include "store/store.h"

namespace discorb {

namespace {

// Reads "orb5ndx.dat" into the index; false when it is missing or unreadable. *order gets
// the index numbers in the order of their offsets.
bool ReadIndexFile(Store& store, std::vector<int>* order) {
  FileServices& files = store.files;
  CatalogueIndex& index = store.Index;
  // The index is only read here, so a read-only index file loads as well.
  files.FileResult = OpenFile(files, IndexFileName, ReadOnlyAccess, &store.IndexFileHandle);
  if (files.FileResult != Status::Ok) {
    store.IndexFileHandle = NoFile;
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
      std::vector<uint8_t> offsets(4 * static_cast<size_t>(n));
      got = 0;
      if (n > 0) {
        static_cast<void>(ReadFile(files, store.IndexFileHandle, offsets.data(), offsets.size(), &got));
      }
      readable = got == offsets.size();
      if (readable) {
        std::vector<uint32_t> positions(static_cast<size_t>(n));
        for (size_t i = 0; i < positions.size(); ++i) positions[i] = GetLittleEndian32(&offsets[4 * i]);
        // The heads are read in the order of their offsets: the CDs are laid out in memory
        // in that order too.
        *order = InOffsetOrder(positions);
        index.Reset(positions, *order);
      }
    }
  }
  // Closing a file only read cannot lose anything that was read.
  static_cast<void>(CloseFile(files, store.IndexFileHandle));
  store.IndexFileHandle = NoFile;
  if (!readable) {
    index.Resize(0);
    index.SortedByArtist = true;
  }
  return readable;
}

// Opens "orb5.dat", creating it empty when it is missing (then *created). False: neither
// worked, the catalogue is unusable.
bool OpenDataFile(Store& store, bool* created) {
  FileServices& files = store.files;
  OpenMode mode = store.ReadOnlyMode ? ReadOnlyAccess : OpenMode{};
  files.FileResult = OpenFile(files, DataFileName, mode, &store.DataFileHandle);
  if (files.FileResult == Status::FileNotFound) {
    store.Index.Resize(0);  // a new catalogue, whatever the index file said
    files.FileResult = CreateFile(files, DataFileName, FileAttributes{}, &store.DataFileHandle);
    *created = files.FileResult == Status::Ok;
  }
  if (files.FileResult != Status::Ok) {
    store.DataFileHandle = NoFile;
    return false;
  }
  return true;
}

// Only one writer at a time. Where the file system offers no locks, the catalogue opens.
bool LockedByAnother(Store& store) {
  if (store.ReadOnlyMode) return false;
  FileStatus status = LockFile(store.files, store.DataFileHandle);
  if (status != Status::LockViolation) return false;
  // Nothing was written through this handle; the lock refusal is what the caller reports.
  static_cast<void>(CloseFile(store.files, store.DataFileHandle));
  store.DataFileHandle = NoFile;
  store.files.FileResult = status;
  return true;
}

// Fills entry k from the head of its record: artist, title, code. The reads are not
// checked: an offset at or past the end of the file gives an empty artist and title and
// the blank code.
void LoadIndexEntry(Store& store, int k, RecordScanner& heads) {
  const RecordView& head = heads.HeadAt(store.Index.Position(k));
  store.Index.Code(k) = head.Code;
  IndexEntry& entry = store.Index.Entry(k);
  if (head.VariousArtists) {
    entry.Artist = VariousArtistsText;
  } else {
    entry.Artist = head.Artist;
  }
  entry.Title = head.Title;
}

// The heads are read in the order of their offsets, through one window on the data file:
// one pass of large reads over the file instead of a seek and a read for each CD.
void LoadIndexEntries(Store& store, const std::vector<int>& order) {
  RecordScanner heads(store, store.DataFileHandle);
  for (int k : order) LoadIndexEntry(store, k, heads);
}

}  // namespace

CatalogueState LoadCatalogue(Store& store) {
  CatalogueIndex& index = store.Index;
  index.Resize(0);
  index.SortedByArtist = true;
  // A rewrite of the data file that was cut short is finished before anything is read.
  // Almost always none was: one look at the directory tells, instead of a lookup of each
  // of its files.
  const bool optimize_files = AnyDosNameExists(
      store.files.fs, {OptimizeMarkerName, NewDataFileName, NewIndexFileName});
  switch (optimize_files ? FinishInterruptedOptimize(store) : RecoveryResult::NothingToDo) {
    case RecoveryResult::Locked:
      return CatalogueState::CatalogueLocked;
    case RecoveryResult::Failed:
      return CatalogueState::CatalogueUnusable;
    case RecoveryResult::NothingToDo:
    case RecoveryResult::Finished:
      break;
  }
  std::vector<int> order;
  bool loaded = ReadIndexFile(store, &order);
  bool created = false;
  bool usable = OpenDataFile(store, &created);
  if (!usable || LockedByAnother(store)) {
    index.Resize(0);
    return usable ? CatalogueState::CatalogueLocked : CatalogueState::CatalogueUnusable;
  }
  // With the lock held no rewrite can be under way: new files without a marker are what a
  // rewrite cut short before it was complete left behind.
  if (!store.ReadOnlyMode && optimize_files) RemoveOptimizeLeftovers(store);
  if (created) return CatalogueState::CatalogueOpen;  // a new, empty catalogue
  if (!loaded) return CatalogueState::IndexMissing;
  LoadIndexEntries(store, order);
  store.IndexCapacity = std::max(store.IndexCapacity, static_cast<int>(index.IndexCount));
  return CatalogueState::CatalogueOpen;
}

FileStatus RebuildIndex(Store& store) {
  CatalogueIndex& index = store.Index;
  // The old index file is not deleted first: the new one replaces it in one step. The scan
  // is one pass over the data file: each record starts where the one before it ended.
  RecordScanner scanner(store, store.DataFileHandle);
  store.ScanPosition = 0;
  while (index.IndexCount < LargestIndexCapacity) {
    const RecordView& cd = scanner.HeadAndSizeAt(store.ScanPosition);
    if (cd.Artist.empty()) break;  // the end of the records
    AddEntryToIndex(store, cd.Artist, cd.Title, cd.VariousArtists, cd.Code, store.ScanPosition);
    const uint64_t next = uint64_t{store.ScanPosition} + cd.Size;
    if (next > UINT32_MAX) break;  // beyond what an offset can name
    store.ScanPosition = static_cast<uint32_t>(next);
  }
  index.SortedByArtist = true;
  SortIndex(store, true);
  store.IndexCapacity = std::max(store.IndexCapacity, static_cast<int>(index.IndexCount));
  // A read-only catalogue keeps the rebuilt index in memory only.
  if (store.ReadOnlyMode) return Status::Ok;
  return WriteIndexFile(store);
}

}  // namespace discorb
