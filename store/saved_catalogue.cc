// The catalogue as its files hold it, and the way back to it. Records are appended and
// deleted CDs' offsets stored before the index that takes them in is written; should that
// write fail, nothing of them may stay behind: unreferenced records in the data file would
// come back with the next index rebuild (which scans every record), and an offset in
// "deleted.dat" of a CD still in the index would be offered by Undelete once its record
// has been replaced. So a failed index write puts the files and the index in memory back to
// what the last load or index write left.
#include "dosfiles/scoped_file.h"
#include "store/store.h"

namespace discorb {

namespace {

constexpr int FromEnd = 2;

// Where the data file's whole records end: its length, or the start of a torn tail.
uint64_t DataFileEnd(Store& store) {
  if (store.torn_tail_at >= 0) return static_cast<uint64_t>(store.torn_tail_at);
  int64_t end = 0;
  if (SeekFile(store.files, store.DataFileHandle, 0, FromEnd, &end) != Status::Ok) return 0;
  return static_cast<uint64_t>(end);
}

// "deleted.dat" as it was before the first deletion since the last index write. Best
// effort: the failure being reported is the index write's.
void TakeBackDeletions(Store& store) {
  SavedCatalogue& saved = store.saved;
  if (saved.deleted_end < 0) return;
  FileServices& files = store.files;
  if (!saved.deleted_existed) {
    (void)DeleteFile(files, DeletedFileName);
  } else {
    ScopedFile deleted;
    if (OpenFile(files, DeletedFileName, OpenMode{}, &deleted) == Status::Ok &&
        TruncateFile(files, deleted, static_cast<uint64_t>(saved.deleted_end)) == Status::Ok) {
      (void)FlushFile(files, deleted);
      (void)deleted.Close();
    }
  }
  saved.deleted_end = -1;
}

// The renames made with the changes taken back, undone newest first so that each old name
// is free again. A file that cannot go back keeps the name of the change that was not
// stored, where it is found by making that change again.
void TakeBackRenames(Store& store) {
  std::vector<FileRename>& renames = store.saved.renames;
  for (auto it = renames.rbegin(); it != renames.rend(); ++it) {
    (void)RenameFile(store.files, it->to, it->from);
  }
  renames.clear();
}

}  // namespace

void AddUnsavedRenames(Store& store, const std::vector<FileRename>& renames) {
  store.saved.renames.insert(store.saved.renames.end(), renames.begin(), renames.end());
}

void RecordSavedCatalogue(Store& store) { RecordSavedCatalogue(store, store.Index.Positions()); }

void RecordSavedCatalogue(Store& store, std::vector<uint32_t> positions) {
  // Offsets only: the entries are read again from their records should they be needed,
  // so that a large index is not kept twice in memory nor copied at every write.
  store.saved.positions = std::move(positions);
  store.saved.sorted_by_artist = store.Index.SortedByArtist;
  store.saved.data_end = DataFileEnd(store);
  store.saved.deleted_end = -1;
  store.saved.renames.clear();
}

void RevertToSavedCatalogue(Store& store) {
  // The records appended since: nothing stored points at them.
  int64_t end = 0;
  if (SeekFile(store.files, store.DataFileHandle, 0, FromEnd, &end) == Status::Ok &&
      static_cast<uint64_t>(end) > store.saved.data_end) {
    (void)CutDataFileBack(store, store.saved.data_end);  // else marked torn: never read
  }
  TakeBackDeletions(store);
  TakeBackRenames(store);
  LoadIndexOfPositions(store, store.saved.positions);
  store.Index.SortedByArtist = store.saved.sorted_by_artist;
  store.Index.IndexChanged = false;
  // The matches counted index numbers of the index just left.
  store.Matches.Clear();
}

}  // namespace discorb
