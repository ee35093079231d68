// Merge: adds the CDs of a second catalogue, placed beside this one as "orb5ndx.mrg" and
// "orb5.mrg", up to the index capacity. Each CD the merge index lists is read from the merge
// data file, appended to this data file and added to the index, which is then sorted and
// written. The merge files are only read; codes are not compared.
#include "catalogue/catalogue.h"
#include "store/deleted_reader.h"
#include "toolkit/messages.h"

namespace discorb {

namespace {

// Opens a merge file for reading; on failure the user is told, naming the file.
bool OpenMergeFile(Catalogue& c, std::string_view name, FileHandle* handle) {
  return ReportFileError(c.tk, OpenFile(c.store.files, name, ReadOnlyAccess, handle), name);
}

void CloseMergeFile(Catalogue& c, FileHandle& handle) {
  (void)CloseFile(c.store.files, handle);  // only read
  handle = NoFile;
}

void Refuse(Catalogue& c, std::string_view message) {
  Beep(c.tk);
  ShowMessage(c.tk, message);
  WaitForKey(c.tk);
}

// Appends each merged CD to this data file and adds it to the index. An append that fails
// (a full disk) is reported and ends the merge; the CDs merged before it stay.
void CopyMergedCds(Catalogue& c, FileHandle merge_data, int n) {
  Store& store = c.store;
  const int first = store.Index.IndexCount + 1;
  for (int j = first; j < first + n; ++j) {
    store.ScanPosition = store.Index.Position(j);
    ReadCdRecord(store, merge_data, store.ScanPosition);
    // An offset at which the merge data file holds no CD is passed over: a record with an
    // empty artist in this data file would end a later rebuild of the index there.
    if (store.Cd.Artist.Length == 0) continue;
    if (!ReportFileError(c.tk, AppendCdRecord(store, &store.ScanPosition), DataFileName)) return;
    AddToIndex(store, store.ScanPosition);
  }
}

}  // namespace

void MergeCatalogues(Catalogue& c) {
  Store& store = c.store;
  const bool full = IndexIsFull(store);
  const bool denied = AccessDenied(c.tk);
  if (full || denied) return;

  FileHandle merge_index = NoFile;
  FileHandle merge_data = NoFile;
  if (!OpenMergeFile(c, MergeIndexFileName, &merge_index)) return;
  if (!OpenMergeFile(c, MergeDataFileName, &merge_data)) return CloseMergeFile(c, merge_index);

  if (!ReadMergeHeader(store, merge_index)) {
    Refuse(c, "Incompatible merge index, merge impossible. Press any key to continue.");
    CloseMergeFile(c, merge_index);
    return CloseMergeFile(c, merge_data);
  }
  ShowMessage(c.tk, "Please wait, merging catalogs.");
  const int n = ReadMergePositions(store, merge_index, IndexCapacity - store.Index.IndexCount);
  CloseMergeFile(c, merge_index);
  if (n == 0) {
    Refuse(c, "No cds to merge, press any key to continue.");
    return CloseMergeFile(c, merge_data);
  }

  CopyMergedCds(c, merge_data, n);
  CloseMergeFile(c, merge_data);
  SortIndex(store, store.Index.SortedByArtist);
  ReportFileError(c.tk, WriteIndexFile(store), IndexFileName);
}

}  // namespace discorb
