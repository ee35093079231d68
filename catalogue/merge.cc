// Merge: adds the CDs of a second catalogue, placed beside this one as "orb5ndx.mrg" and
// "orb5.mrg", up to the index capacity. Each CD the merge index lists is read from the merge
// data file, appended to this data file and added to the index, which is then sorted and
// written. The merge files are only read; codes are not compared.
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "store/deleted_reader.h"
#include "toolkit/messages.h"

namespace discorb {

namespace {

// Opens a merge file for reading; on failure the user is told, naming the file.
bool OpenMergeFile(Catalogue& c, std::string_view name, FileHandle* handle) {
  c.store.files.FileResult = OpenFile(c.store.files, name, ReadOnlyAccess, handle);
  return ReportFileError(c.tk, name);
}

void CloseMergeFile(Catalogue& c, FileHandle& handle) {
  (void)CloseFile(c.store.files, handle);  // only read
  handle = NoFile;
}

void Refuse(Catalogue& c, std::string_view message) {
  Beep(c.tk);
  ShowMessage(c.tk, message);
  WaitForKey(c.tk, c.tk.LastKey);
}

// The merged CDs are appended in batches of about this many bytes: one write and one flush
// each, rather than one for every CD.
constexpr size_t BatchBytes = 1 << 20;

// Merged CDs read but not yet appended: their records one after the other, and their heads.
struct MergeBatch {
  struct Head {
    std::string artist, title;
    bool various;
    CdCode code;
    size_t at;  // where its record starts in `records`
  };
  std::string records;
  std::vector<Head> heads;
};

// Appends the batch to this data file, flushed, and only then adds its CDs to the index;
// false (reported) when the append failed, and then none of them is added.
bool AppendBatch(Catalogue& c, MergeBatch& batch) {
  Store& store = c.store;
  if (batch.heads.empty()) return true;
  uint32_t start = 0;
  if (AppendRecordBytes(store, batch.records, &start) != Status::Ok) {
    ReportFileError(c.tk, DataFileName);
    return false;
  }
  for (const MergeBatch::Head& head : batch.heads) {
    store.ScanPosition = start + static_cast<uint32_t>(head.at);
    AddEntryToIndex(store, head.artist, head.title, head.various, head.code, store.ScanPosition);
  }
  batch = MergeBatch{};
  return true;
}

// Appends each merged CD to this data file and adds it to the index. An append that fails
// (a full disk) is reported and ends the merge; the CDs of the batches before it stay.
void CopyMergedCds(Catalogue& c, FileHandle merge_data, const std::vector<uint32_t>& positions) {
  Store& store = c.store;
  MergeBatch batch;
  for (uint32_t position : positions) {
    store.ScanPosition = position;
    ReadCdRecord(store, merge_data, store.ScanPosition);
    // An offset at which the merge data file holds no CD is passed over: a record with an
    // empty artist in this data file would end a later rebuild of the index there.
    if (store.Cd.Artist.Length == 0) continue;
    const CdRecord& cd = store.Cd;
    batch.heads.push_back({cd.Artist.Text(), cd.Title.Text(), cd.VariousArtists, cd.Code,
                           batch.records.size()});
    batch.records += EncodeCdRecord(cd);
    if (batch.records.size() >= BatchBytes && !AppendBatch(c, batch)) return;
  }
  AppendBatch(c, batch);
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
  const std::vector<uint32_t> positions =
      ReadMergePositions(store, merge_index, store.IndexCapacity - store.Index.IndexCount);
  CloseMergeFile(c, merge_index);
  if (positions.empty()) {
    Refuse(c, "No cds to merge, press any key to continue.");
    return CloseMergeFile(c, merge_data);
  }

  CopyMergedCds(c, merge_data, positions);
  CloseMergeFile(c, merge_data);
  SortIndex(store, store.Index.SortedByArtist);
  if (WriteIndexFile(store) != Status::Ok) ReportFileError(c.tk, IndexFileName);
}

}  // namespace discorb
