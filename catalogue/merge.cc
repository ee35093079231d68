// Merge: adds the CDs of a second catalogue, placed beside this one as "orb5ndx.mrg" and
// "orb5.mrg", up to the index capacity. Each CD the merge index lists is read from the merge
// data file, appended to this data file and added to the index, which is then sorted and
// written. The merge files are only read. A CD that the catalogue already holds exactly
// (artist, title, code, comment and every track) is passed over, so that merging the same
// files again adds nothing, and the next CD listed takes its room; any other CD is added,
// also when its code is taken.
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "store/deleted_reader.h"
#include "toolkit/messages.h"
#include "toolkit/text_utils.h"

namespace discorb {

namespace {

// Opens a merge file for reading; on failure the user is told, naming the file. The merge
// files are only read: closing them loses nothing.
bool OpenMergeFile(Catalogue& c, std::string_view name, ScopedFile* file) {
  return ReportFileError(c.tk, OpenFile(c.store.files, name, ReadOnlyAccess, file), name);
}

void Refuse(Catalogue& c, std::string_view message) {
  Beep(c.tk);
  ShowMessage(c.tk, message);
  WaitForKey(c.tk);
}

// A CD as the merge compares it: what a record holds, without the lyric flags (which only
// say what the lyric files of the catalogue it was written in were).
struct MergedCd {
  CdRecord cd;
  int16_t track_count = 0;
};

bool SameTrack(const TrackRecord& a, const TrackRecord& b, bool various_artists) {
  return a.Length == b.Length && a.Title.View() == b.Title.View() &&
         (!various_artists || a.Artist.View() == b.Artist.View());
}

bool SameCd(const MergedCd& a, const CdRecord& b, int16_t b_track_count) {
  if (a.cd.Artist.View() != b.Artist.View() || a.cd.Title.View() != b.Title.View() ||
      a.cd.Code != b.Code || a.track_count != b_track_count) {
    return false;
  }
  for (int line = 1; line <= CommentLines; ++line) {
    if (a.cd.CommentLine(line).View() != b.CommentLine(line).View()) return false;
  }
  for (int t = 1; t <= a.track_count; ++t) {
    if (!SameTrack(a.cd.Track(t), b.Track(t), a.cd.VariousArtists)) return false;
  }
  return true;
}

// Whether one of the first `count` CDs of the index is the merged CD exactly. Only the CDs
// whose index entry and code agree are read from the data file; the current CD is the
// merged one again afterwards.
bool AlreadyInCatalogue(Store& store, int count) {
  const MergedCd merged{store.Cd, store.TrackCount};
  const std::string artist =
      merged.cd.VariousArtists ? std::string(VariousArtistsText) : merged.cd.Artist.Text();
  bool found = false;
  for (int k = 1; k <= count && !found; ++k) {
    const IndexEntry& entry = store.Index.Entry(k);
    if (store.Index.Code(k) != merged.cd.Code || entry.Artist != artist ||
        entry.Title != merged.cd.Title.View()) {
      continue;
    }
    ReadCdRecord(store, store.DataFileHandle, store.Index.Position(k));
    found = SameCd(merged, store.Cd, store.TrackCount);
  }
  store.Cd = merged.cd;
  store.TrackCount = merged.track_count;
  return found;
}

// A merge that could not be written is taken back before the user is told, so that nothing
// of it stays should the program end while the message waits (killed, or hung up). False.
bool TakeBackMerge(Catalogue& c, FileStatus failure) {
  RevertToSavedCatalogue(c.store);
  (void)ReportFileError(c.tk, failure, DataFileName);
  return false;
}

// Appends the merged CDs to this data file and adds them to the index, in the merge index's
// order, until the index is full. A CD the catalogue already holds takes no room, so the CDs
// listed after it are taken in its place; those passed over are counted in *passed_over. An
// append that fails (a full disk) is reported and ends the merge: false, and the CDs merged
// before it are taken back too, so that a merge is done whole or not at all. The records are
// flushed together once all are written, before the index file that takes them in.
bool CopyMergedCds(Catalogue& c, FileHandle merge_data, const std::vector<uint32_t>& positions,
                   int* passed_over) {
  Store& store = c.store;
  for (const uint32_t position : positions) {
    if (store.Index.IndexCount >= store.IndexCapacity) break;
    store.ScanPosition = position;
    ReadCdRecord(store, merge_data, store.ScanPosition);
    // An offset at which the merge data file holds no CD is passed over: a record with an
    // empty artist in this data file would end a later rebuild of the index there.
    if (store.Cd.Artist.Length == 0) continue;
    // Compared with every CD of the index, those merged so far included.
    if (AlreadyInCatalogue(store, store.Index.IndexCount)) {
      ++*passed_over;
      continue;
    }
    const FileStatus appended =
        AppendRecordBytes(store, EncodeCdRecord(store.Cd), &store.ScanPosition, false);
    if (appended != Status::Ok) return TakeBackMerge(c, appended);
    AddToIndex(store, store.ScanPosition);
  }
  const FileStatus flushed = FlushFile(store.files, store.DataFileHandle);
  return flushed == Status::Ok || TakeBackMerge(c, flushed);
}

// The merge is over; the user learns that some CDs were not added again.
void TellPassedOver(Catalogue& c, int passed_over) {
  if (passed_over == 0) return;
  const std::string text =
      passed_over == 1
          ? std::string("1 cd already in the catalogue was passed over")
          : NumberImage(passed_over) + " cds already in the catalogue were passed over";
  ShowMessage(c.tk, text + ", press any key to continue.");
  WaitForKey(c.tk);
}

}  // namespace

void MergeCatalogues(Catalogue& c) {
  Store& store = c.store;
  const bool full = IndexIsFull(store);
  const bool denied = AccessDenied(c.tk, c.store.ReadOnlyMode);
  if (full || denied) return;

  ScopedFile merge_index;
  ScopedFile merge_data;
  if (!OpenMergeFile(c, MergeIndexFileName, &merge_index)) return;
  if (!OpenMergeFile(c, MergeDataFileName, &merge_data)) return;

  if (!ReadMergeHeader(store, merge_index)) {
    return Refuse(c, "Incompatible merge index, merge impossible. Press any key to continue.");
  }
  ShowMessage(c.tk, "Please wait, merging catalogs.");
  const std::vector<uint32_t> positions = ReadMergePositions(store, merge_index);
  (void)merge_index.Close();
  if (positions.empty()) return Refuse(c, "No cds to merge, press any key to continue.");

  int passed_over = 0;
  if (!CopyMergedCds(c, merge_data, positions, &passed_over)) return;
  (void)merge_data.Close();
  SortIndex(store, store.Index.SortedByArtist);
  // A failed write takes the merged CDs back (WriteIndexFile); the user is told.
  if (!ReportFileError(c.tk, WriteIndexFile(store), IndexFileName)) return;
  TellPassedOver(c, passed_over);
}

}  // namespace discorb
