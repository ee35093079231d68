// The catalogue store: the current CD, the in-memory index, the match list and the files
// behind them ("orb5.dat" data, "orb5ndx.dat" index, "deleted.dat" deleted CDs).
//
// Records are never changed in place: a new or changed CD is appended to the data file and
// flushed before any index entry points at it; the index file is replaced whole, atomically
// (written to a temporary file, flushed, renamed over the old one).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dosfiles/file_services.h"
#include "dosfiles/scoped_file.h"
#include "store/catalogue_lock.h"
#include "store/file_names.h"
#include "store/records.h"
#include "store/store_ui.h"

namespace discorb {

enum class CatalogueState {
  CatalogueOpen,
  IndexMissing,
  CatalogueUnusable,
  // Another discorb program holds the catalogue's lock (Linux only).
  CatalogueLocked,
};

// What the catalogue's files hold as of the last load or index write: the index as written
// (its offsets and order: the entries are the heads of those records, which never change),
// where the data file ended then, and how long "deleted.dat" was before the first deletion
// since (-1: none since; `deleted_existed` false when that deletion created it). Records
// appended and deletions stored after it count only once an index write has taken them in,
// and so do the files renamed with them (`renames`, oldest first).
struct FileRename {
  std::string from, to;
};
struct SavedCatalogue {
  std::vector<uint32_t> positions;
  bool sorted_by_artist = true;
  uint64_t data_end = 0;
  int64_t deleted_end = -1;
  bool deleted_existed = false;
  std::vector<FileRename> renames;
};

struct Store {
  explicit Store(FileServices& file_services) : files(file_services) {}
  FileServices& files;
  StoreUi* ui = nullptr;

  // How many CDs the index may hold: DefaultIndexCapacity or what the user asked for
  // (--capacity), which loading raises to the number of CDs the catalogue holds, so that no
  // CD it holds is ever dropped. Entering, undeleting, merging and importing stop at it.
  int IndexCapacity = DefaultIndexCapacity;

  CdRecord Cd;
  int16_t TrackCount = 0;
  int16_t CommentLineCount = 0;
  CatalogueIndex Index;
  MatchList Matches;

  // Held from loading on, unless in ReadOnlyMode, until CloseCatalogue; it goes after the
  // files below are closed.
  CatalogueLock catalogue_lock{files};
  // Each closes itself (scoped_file.h); the data file stays open from loading to the end.
  ScopedFile DataFileHandle;
  ScopedFile IndexFileHandle;
  ScopedFile DeletedFileHandle;
  uint32_t ScanPosition = 0;
  int16_t ColourSchemeNumber = 2;
  std::array<uint8_t, 5> IndexHeader{};
  bool ReadOnlyMode = false;

  // Where the data file's last whole record ends while the torn tail of a failed append,
  // which could not be cut off, follows it; -1 when there is none. Nothing is appended
  // until the tail is gone.
  int64_t torn_tail_at = -1;
  SavedCatalogue saved;
};

// Reading and writing records (record_io.cc) and the index file (index_file.cc).
void ClearCdRecord(Store& store);
void ReadCdRecord(Store& store, FileHandle handle, uint32_t offset);
// Appends the current CD to the data file in one write and flushes it; the offset where it
// starts is handed back. On a failed or short write the data file is cut back to its old
// length and the status is returned (FileResult holds it too); nothing points at the record.
// Should the cut-back fail too, the torn record's first byte is set to 0 (no CD here, so a
// scan stops before it), the tail is cut off before the next append, and until that
// succeeds every append is refused with the cut-back's status: a record never follows a
// torn one.
[[nodiscard]] FileStatus AppendCdRecord(Store& store, uint32_t* offset);
// The same for records already encoded (EncodeCdRecord), one after the other: all in one
// write and one flush, all or none; *offset is where the first starts. Without `flush` the
// caller flushes the data file before any index file takes the records in.
[[nodiscard]] FileStatus AppendRecordBytes(Store& store, std::string_view records, uint32_t* offset,
                                           bool flush = true);
// Replaces "orb5ndx.dat" atomically with the in-memory index. Returns the status (also in
// FileResult). On failure the catalogue is put back as its files hold it
// (RevertToSavedCatalogue): the old index file is as it was, and so are the data file and
// "deleted.dat", whose records and entries added since the last index write are taken
// back, and the index in memory. In ReadOnlyMode nothing is written and the status is 5
// (access denied).
[[nodiscard]] FileStatus WriteIndexFile(Store& store);

// The saved catalogue (saved_catalogue.cc). RecordSavedCatalogue: the files hold what is in
// memory now (after loading, a rebuild, an index write, an Optimize). RevertToSavedCatalogue:
// what was changed since is undone, in the files and in memory: the data file is cut back to
// where it ended (should that fail, the torn-tail rule of AppendCdRecord keeps the records
// after it from ever being read), the offsets added to "deleted.dat" are taken back (a file
// they created is removed), the files renamed with the changes get their names back, and
// the index is the saved one again.
void RecordSavedCatalogue(Store& store);
// The same when the index was just made of `positions` (in index order), which are kept.
void RecordSavedCatalogue(Store& store, std::vector<uint32_t> positions);
void RevertToSavedCatalogue(Store& store);
// Files renamed along with a change that the next index write takes in (a CD's lyric files,
// renamed to the code its appended record has): should that write fail, the revert gives
// them their old names back, newest first.
void AddUnsavedRenames(Store& store, const std::vector<FileRename>& renames);
// Cuts the data file back to `end`; when that fails, the record starting there is marked
// torn (AppendCdRecord). Returns the cut's status.
FileStatus CutDataFileBack(Store& store, uint64_t end);

// The index of these offsets (in index order), each entry read from the head of its record
// as loading reads it (load_heads.cc).
void LoadIndexOfPositions(Store& store, const std::vector<uint32_t>& positions);

// Opening and loading (load_catalogue.cc). Loading writes nothing except a missing data
// file, created empty. The catalogue's lock is taken first and the data file is opened for
// reading and writing and locked as well (either lock held elsewhere: CatalogueLocked,
// nothing open, no lock kept); in ReadOnlyMode both files are opened for reading only and
// no lock is taken. When the data file can be neither opened nor created (CatalogueUnusable),
// *failure, when given, is the status that stopped it. Every offset the index file holds is
// loaded, and IndexCapacity raised to their number when it is below.
CatalogueState LoadCatalogue(Store& store, FileStatus* failure = nullptr);
// Closes the data file and lets the catalogue's lock go; the close's status is returned.
FileStatus CloseCatalogue(Store& store);
// Scans the data file from its start into the index (every record up to the first empty
// artist or the end of the file, at most LargestIndexCapacity), orders it by artist, raises
// IndexCapacity to the number found and writes the index file; in ReadOnlyMode the index is
// kept in memory only. Returns the index write's status (Ok in ReadOnlyMode); when it failed
// the catalogue is open all the same, with the index in memory, and the old index file is as
// it was.
[[nodiscard]] FileStatus RebuildIndex(Store& store);

// Ordering and lookup (index_order.cc); memory only. The sorts are stable: entries equal
// in both keys keep the order they had.
void SortIndex(Store& store, bool by_artist);
void SortMatchList(Store& store, bool by_artist);
bool IndexIsEmpty(Store& store);
bool IndexIsFull(Store& store);
void AddToIndex(Store& store, uint32_t offset);
// AddToIndex for a CD given by its fields rather than as the current CD.
void AddEntryToIndex(Store& store, std::string_view artist, std::string_view title,
                     bool various_artists, const CdCode& code, uint32_t offset);
void RemoveFromIndex(Store& store, int k);
void RemoveFromMatchList(Store& store, int j);
int FindCode(const Store& store, const CdCode& code);
// The index numbers 1..IndexCount ordered by their CDs' offsets (equal offsets by index
// number): the order in which their records lie in the data file, for reading them all in
// one pass.
std::vector<int> InOffsetOrder(const CatalogueIndex& index);
std::vector<int> InOffsetOrder(const std::vector<uint32_t>& positions);
// The same with each number's offset beside it, so that a walk over the records need not
// look the offsets up again, in the index's order of entries.
struct PlacedEntry {
  uint32_t position;
  int number;
};
std::vector<PlacedEntry> PlacesInOffsetOrder(const CatalogueIndex& index);
int FindCodeInMatches(const Store& store, const CdCode& code);

// The record layout as bytes, shared by AppendCdRecord, the upgrade and the tools.
// lyrics_flags false writes the old (version 4) track entries without the flag byte.
std::string EncodeCdRecord(const CdRecord& cd, bool lyrics_flags = true);
// The bytes of an index file: the 4-character identifier ("orb5", or "orb4" for the old
// layout), the fifth byte, the count (negated when ordered by title) and the offsets.
std::string EncodeIndexBytes(std::string_view identifier, uint8_t fifth_byte,
                             bool sorted_by_artist, const uint32_t* offsets, size_t count);

}  // namespace discorb
