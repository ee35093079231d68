// The guarded swap of the catalogue's two files (file_swap.h): the marker that decides it,
// the renames that can be repeated from any point, the undo of a live swap that fails, and
// the check and undo at start-up of a swap whose new files are not whole.
#include "store/file_swap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "store/byte_order.h"
#include "store/record_reader.h"

namespace discorb {

namespace {

// A catalogue file under its own name and under the name of its new version.
struct FileSet {
  std::string_view live, fresh;
};
constexpr FileSet DataFiles{DataFileName, NewDataFileName};
constexpr FileSet IndexFiles{IndexFileName, NewIndexFileName};

struct Rename {
  std::string from, to;
};

bool Exists(FileServices& files, std::string_view name) {
  DirectoryEntry entry;
  return FindFirstFile(files, name, FileAttributes{}, &entry) == Status::Ok;
}

FileStatus DeleteIfThere(FileServices& files, std::string_view name) {
  const FileStatus status = DeleteFile(files, name);
  return status == Status::FileNotFound ? Status::Ok : status;
}

bool IsOptimizeBackup(const KeptNames& kept) {
  return kept.data == DataBackupName && kept.index == IndexBackupName;
}

std::string MarkerText(const KeptNames& kept) { return kept.data + " " + kept.index + "\r\n"; }

// Creates the marker holding `text`, locked, written and flushed; it stays open.
FileStatus WriteMarker(FileServices& files, std::string_view text, ScopedFile* marker) {
  FileStatus status = CreateFile(files, OptimizeMarkerName, FileAttributes{}, marker);
  if (status != Status::Ok) return status;
  // Where the file system has no locks the swap goes on unguarded by this one; the
  // catalogue's lock keeps other writers away all the same.
  (void)LockFile(files, *marker);
  size_t done = 0;
  status = WriteFile(files, *marker, text.data(), text.size(), &done);
  if (status == Status::Ok) status = FlushFile(files, *marker);
  return status;
}

// Step 3: each file set whose new file is still there is put in place. `done` collects the
// renames made, for an undo.
SwapResult PlaceNewFiles(FileServices& files, const KeptNames& kept, std::vector<Rename>* done) {
  for (const auto& [set, keep] : {std::pair{DataFiles, kept.data}, std::pair{IndexFiles, kept.index}}) {
    if (!Exists(files, set.fresh)) continue;  // placed already
    if (Exists(files, set.live)) {
      // Optimize's backups make way for the next ones; no other file is ever replaced.
      if (Exists(files, keep) &&
          (!IsOptimizeBackup(kept) || DeleteIfThere(files, keep) != Status::Ok)) {
        return SwapResult::KeepFailed;
      }
      if (RenameFile(files, set.live, keep) != Status::Ok) return SwapResult::KeepFailed;
      done->push_back({std::string(set.live), keep});
    }
    if (ReplaceFile(files, set.fresh, set.live) != Status::Ok) return SwapResult::PlaceFailed;
    done->push_back({std::string(set.fresh), std::string(set.live)});
  }
  return SwapResult::Done;
}

// Renames back what PlaceNewFiles did, newest first; false when one could not be undone.
bool UndoRenames(FileServices& files, const std::vector<Rename>& done) {
  for (auto it = done.rbegin(); it != done.rend(); ++it) {
    if (ReplaceFile(files, it->to, it->from) != Status::Ok) return false;
  }
  return FlushDirectoryOf(files, DataFileName) == Status::Ok;
}

// "deleted.dat" goes with the data file it points into. Where it cannot be removed it is
// emptied, which offers nothing to undelete, as good as gone; false when neither works.
// *changed: there was a file to remove or empty.
bool RemoveDeletedFile(FileServices& files, bool* changed) {
  const FileStatus removed = DeleteFile(files, DeletedFileName);
  *changed = removed != Status::FileNotFound;
  if (removed == Status::Ok || removed == Status::FileNotFound) return true;
  ScopedFile file;
  if (OpenFile(files, DeletedFileName, OpenMode{}, &file) != Status::Ok) return false;
  const bool emptied = TruncateFile(files, file, 0) == Status::Ok &&
                       FlushFile(files, file) == Status::Ok;
  const bool closed = file.Close() == Status::Ok;
  return emptied && closed;
}

// Step 4. The marker stays while "deleted.dat" still holds offsets or the renames are not
// known to be on the disk, so that the next start tries again: the deleted CDs' offsets
// point into the old data file and must not outlive it.
SwapResult RetireMarker(FileServices& files, ScopedFile& marker) {
  const bool placed = FlushDirectoryOf(files, DataFileName) == Status::Ok;
  bool changed = false;
  const bool deleted_gone = RemoveDeletedFile(files, &changed);
  // The removal reaches the disk before the marker goes (a flush that only a removal needs).
  if (placed && deleted_gone &&
      (!changed || FlushDirectoryOf(files, DataFileName) == Status::Ok) &&
      DeleteFile(files, OptimizeMarkerName) == Status::Ok) {
    // Should this flush fail, the next start finds the marker and finds nothing to do.
    (void)FlushDirectoryOf(files, DataFileName);
  }
  // The marker was only written; its close cannot lose anything.
  (void)marker.Close();
  return deleted_gone ? SwapResult::Done : SwapResult::DeletedFileKept;
}

// Removes a marker whose swap does not take place. True when it is gone: only then may the
// new files go, for a marker without its new files would have a later start "finish" a swap
// that never happened.
bool DropMarker(FileServices& files, ScopedFile& marker) {
  bool gone = true;
  if (marker.IsOpen()) {
    gone = DeleteFile(files, OptimizeMarkerName) == Status::Ok;
    if (gone) (void)FlushDirectoryOf(files, DataFileName);
    (void)marker.Close();
  }
  return gone;
}

// --- The check at start-up ---

// The new file of a set: under its own name until it is placed, under the catalogue's after.
std::string_view NewFileOf(FileServices& files, const FileSet& set) {
  return Exists(files, set.fresh) ? set.fresh : set.live;
}

// Reads a whole file of at most `limit` bytes; false when it cannot be read or is larger.
bool ReadSmallFile(FileServices& files, std::string_view name, size_t limit, std::string* bytes) {
  ScopedFile file;  // only read
  if (OpenFile(files, name, ReadOnlyAccess, &file) != Status::Ok) return false;
  bytes->assign(limit + 1, '\0');
  size_t got = 0;
  const bool read = ReadFile(files, file, bytes->data(), bytes->size(), &got) == Status::Ok;
  bytes->resize(got);
  return read && got <= limit;
}

// The offsets of an index file exactly as the swap's writers write it: the header, the count
// and exactly that many offsets. False for anything else.
bool WholeIndex(const std::string& bytes, std::vector<uint32_t>* offsets) {
  if (bytes.size() < 7 || std::memcmp(bytes.data(), "orb5", 4) != 0) return false;
  const auto count = static_cast<int16_t>(GetLittleEndian16(reinterpret_cast<const uint8_t*>(bytes.data()) + 5));
  if (count == INT16_MIN) return false;
  const size_t n = static_cast<size_t>(count < 0 ? -count : count);
  if (bytes.size() != 7 + 4 * n) return false;
  for (size_t k = 0; k < n; ++k) {
    offsets->push_back(GetLittleEndian32(reinterpret_cast<const uint8_t*>(bytes.data()) + 7 + 4 * k));
  }
  return true;
}

// Whether the record at `offset` lies whole in the file: every field of it there and no
// text longer than 60 characters (the writers never write one). An empty artist is a whole
// record: the writers store one for an offset that held no CD.
bool WholeRecordAt(FileWindow& window, uint64_t offset) {
  window.Begin(offset);
  uint64_t at = offset;
  auto bytes = [&](size_t n) {
    if (window.Available(at, n) < n) return false;
    at += n;
    return true;
  };
  auto text = [&](uint8_t* length) {
    if (window.Available(at, 1) < 1) return false;
    *length = static_cast<uint8_t>(*window.At(at));
    return *length <= Text60Capacity && bytes(1u + *length);
  };
  uint8_t length = 0;
  if (!text(&length)) return false;
  if (length == 0) return true;
  const bool various = *window.At(offset + 1) == '#';
  if (!text(&length) || !bytes(6)) return false;  // title, code
  for (int track = 1; track <= MaxTracks; ++track) {
    if (!bytes(2) || !text(&length)) return false;  // time, title
    if (length == 0) break;                        // the terminator
    if (various && !text(&length)) return false;
    if (!bytes(1)) return false;  // the lyrics flag
  }
  for (int line = 0; line < CommentLines; ++line) {
    if (!text(&length)) return false;
  }
  return true;
}

// The new pair is whole when its index reads as written and every record it points at is
// complete. Both writers flush their files before the marker, so a pair that is not whole
// has been damaged since (a file system that lost data, a file changed by hand).
bool NewPairIsWhole(FileServices& files) {
  constexpr size_t IndexLimit = 7 + 4 * 32768;
  std::string index;
  std::vector<uint32_t> offsets;
  if (!ReadSmallFile(files, NewFileOf(files, IndexFiles), IndexLimit, &index) ||
      !WholeIndex(index, &offsets)) {
    return false;
  }
  ScopedFile data;  // only read
  if (OpenFile(files, NewFileOf(files, DataFiles), ReadOnlyAccess, &data) != Status::Ok) {
    return false;
  }
  std::sort(offsets.begin(), offsets.end());  // one pass over the file
  FileWindow window(files, data, 64 * 1024, 1024 * 1024);
  for (size_t k = 0; k < offsets.size(); ++k) {
    if ((k == 0 || offsets[k] != offsets[k - 1]) && !WholeRecordAt(window, offsets[k])) {
      return false;
    }
  }
  return true;
}

// Undoes a swap whose new pair is not whole: each new file that took the catalogue's name
// goes back to its own name, each kept file gets the catalogue's name back; then the marker
// and, once it is gone, the new files are removed. Each step is skipped once done, so an
// interrupted undo is finished by the next start. False when a rename could not be done.
bool RestoreKeptFiles(FileServices& files, const KeptNames& kept, ScopedFile& marker) {
  for (const auto& [set, keep] : {std::pair{DataFiles, kept.data}, std::pair{IndexFiles, kept.index}}) {
    if (!Exists(files, set.fresh) && Exists(files, set.live) &&
        ReplaceFile(files, set.live, set.fresh) != Status::Ok) {
      return false;
    }
    if (!Exists(files, set.live) && Exists(files, keep) &&
        RenameFile(files, keep, set.live) != Status::Ok) {
      return false;
    }
  }
  if (FlushDirectoryOf(files, DataFileName) != Status::Ok) return false;
  if (DropMarker(files, marker)) RemoveNewFiles(files);
  return true;
}

}  // namespace

KeptNames OptimizeBackups() { return {std::string(DataBackupName), std::string(IndexBackupName)}; }

KeptNames NumberedKeptNames(int n) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", n);
  return {std::string("orb5.") + number, std::string("orb5ndx.") + number};
}

std::optional<KeptNames> KeptNamesFromMarker(std::string_view text) {
  if (!text.ends_with("\r\n")) return std::nullopt;
  // Only names the swap itself makes are taken, so that a marker can name no other file.
  for (int n = 1; n <= MaxNumberedKeptNames; ++n) {
    const KeptNames numbered = NumberedKeptNames(n);
    if (text == MarkerText(numbered)) return numbered;
  }
  return OptimizeBackups();
}

SwapResult SwapInNewFiles(FileServices& files, const KeptNames& kept) {
  ScopedFile marker;
  FileStatus status = FlushDirectoryOf(files, NewIndexFileName);
  if (status == Status::Ok) status = WriteMarker(files, MarkerText(kept), &marker);
  if (status == Status::Ok) status = FlushDirectoryOf(files, OptimizeMarkerName);
  if (status != Status::Ok) {
    files.FileResult = status;
    if (DropMarker(files, marker)) RemoveNewFiles(files);
    return SwapResult::NotRecorded;
  }
  std::vector<Rename> done;
  const SwapResult placed = PlaceNewFiles(files, kept, &done);
  if (placed != SwapResult::Done) {
    if (UndoRenames(files, done)) {
      if (DropMarker(files, marker)) RemoveNewFiles(files);
    }
    // Otherwise neither way through: the marker stays (closed as it goes out of scope), and
    // the next start puts the new files in place.
    return placed;
  }
  return RetireMarker(files, marker);
}

void RemoveNewFiles(FileServices& files) {
  // A new file that cannot be removed does no harm: nothing reads it without the marker,
  // and the next swap creates it anew.
  (void)DeleteIfThere(files, NewDataFileName);
  (void)DeleteIfThere(files, NewIndexFileName);
}

RecoveryResult FinishInterruptedSwap(Store& store) {
  if (store.ReadOnlyMode) return RecoveryResult::NothingToDo;
  FileServices& files = store.files;
  ScopedFile marker;
  const FileStatus opened = OpenFile(files, OptimizeMarkerName, OpenMode{}, &marker);
  if (opened == Status::FileNotFound) return RecoveryResult::NothingToDo;
  if (opened != Status::Ok) return RecoveryResult::Failed;
  // Another discorb is in the middle of a swap.
  if (LockFile(files, marker) == Status::LockViolation) return RecoveryResult::Locked;
  // What the marker says decides whether the swap is to be finished or dropped; a marker
  // that cannot be read says neither, and nothing is touched until it can be. One that
  // fills the buffer is longer than any marker written: not an unfinished one.
  char text[64];
  size_t got = 0;
  if (ReadFile(files, marker, text, sizeof text, &got) != Status::Ok) {
    return RecoveryResult::Failed;
  }
  const std::optional<KeptNames> kept =
      got == sizeof text ? OptimizeBackups() : KeptNamesFromMarker(std::string_view(text, got));
  if (!kept) {
    // Stopped between the marker's creation and its text: no rename was made yet, and the
    // swap was not decided. Its new files are leftovers, removed once the marker is gone.
    if (DropMarker(files, marker)) RemoveNewFiles(files);
    return RecoveryResult::Restored;
  }

  // The new index keeps its own name until the last rename of the swap, so while it does
  // the swap was cut short and its new pair is looked at; once it is gone, the renames
  // were all done before.
  if (Exists(files, NewIndexFileName) && !NewPairIsWhole(files)) {
    return RestoreKeptFiles(files, *kept, marker) ? RecoveryResult::Restored
                                                  : RecoveryResult::Failed;
  }
  std::vector<Rename> done;
  if (PlaceNewFiles(files, *kept, &done) != SwapResult::Done) return RecoveryResult::Failed;
  // Should "deleted.dat" stay, the marker stays with it and the next start tries again.
  (void)RetireMarker(files, marker);
  return RecoveryResult::Finished;
}

void RemoveSwapLeftovers(Store& store) {
  for (std::string_view name : {NewDataFileName, NewIndexFileName}) {
    if (Exists(store.files, name)) (void)DeleteFile(store.files, name);
  }
}

}  // namespace discorb
