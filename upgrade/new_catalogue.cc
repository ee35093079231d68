// Building the new catalogue beside the old one, then swapping it in.
#include "upgrade/new_catalogue.h"

#include "store/store.h"
#include "upgrade/upgrade.h"

namespace discorb {
namespace {

// Appended records are written in blocks of about this size.
constexpr size_t WriteBlock = 64 * 1024;

bool WriteAll(FileServices& files, FileHandle handle, const std::string& bytes) {
  size_t done = 0;
  const FileStatus status = WriteFile(files, handle, bytes.data(), bytes.size(), &done);
  files.BytesWritten = static_cast<uint32_t>(done);
  return status == Status::Ok && done == bytes.size();
}

// True when `name` is absent or may be replaced: a read-only file is kept, as creating over
// it would fail.
bool Replaceable(FileServices& files, std::string_view name) {
  DirectoryEntry entry;
  const FileStatus found = FindFirstFile(files, name, FileAttributes{}, &entry);
  if (found == Status::FileNotFound) return true;
  return found == Status::Ok && !entry.Attributes.ReadOnly;
}

}  // namespace

NewCatalogue::~NewCatalogue() { Abandon(); }

// Cleaning up after a failure that has been reported already: a temporary file that cannot
// be removed is harmless (the next upgrade creates it anew, discorb never reads it), and the
// handles closed here were only written to files that are being thrown away, or only read.
void NewCatalogue::Abandon() {
  static_cast<void>(data_.Close());
  static_cast<void>(index_.Close());
  if (data_exists_) static_cast<void>(DeleteFile(files_, NewDataFileName));
  if (index_exists_) static_cast<void>(DeleteFile(files_, NewIndexFileName));
  data_exists_ = index_exists_ = false;
  static_cast<void>(existing_data_.Close());
}

NewCatalogue::CreateResult NewCatalogue::CreateDataFile() {
  if (!Replaceable(files_, DataFileName) || !Replaceable(files_, IndexFileName)) {
    return CreateResult::Failed;
  }
  // Only locked, never written, yet opened for writing as discorb opens it: where locks
  // need a file open for writing (NFS), this lock is then still the one discorb's meets.
  const FileStatus found = OpenFile(files_, DataFileName, OpenMode{}, &existing_data_);
  if (found != Status::Ok) {
    if (found != Status::FileNotFound) return CreateResult::Failed;
  } else if (LockFile(files_, existing_data_) == Status::LockViolation) {
    // Held by a discorb. A file that cannot be locked at all (a file system without locks)
    // is no refusal: discorb goes on unguarded there too.
    return CreateResult::Locked;
  }
  if (CreateFile(files_, NewDataFileName, FileAttributes{}, &data_) != Status::Ok) {
    return CreateResult::Failed;
  }
  data_exists_ = true;
  return CreateResult::Created;
}

bool NewCatalogue::WritePending() {
  if (pending_.empty()) return true;
  if (!WriteAll(files_, data_, pending_)) return false;
  written_ += pending_.size();
  pending_.clear();
  return true;
}

bool NewCatalogue::AppendRecord(const CdRecord& cd, uint32_t* offset) {
  return AppendEncodedRecord(EncodeCdRecord(cd, true), offset);
}

bool NewCatalogue::AppendEncodedRecord(std::string_view record, uint32_t* offset) {
  *offset = static_cast<uint32_t>(written_ + pending_.size());
  pending_ += record;
  return pending_.size() < WriteBlock || WritePending();
}

// Starting the writing is only a hint: should it fail, the flush in Commit still writes
// everything and reports what goes wrong.
bool NewCatalogue::FinishDataFile() {
  if (!WritePending()) return false;
  static_cast<void>(StartFlushFile(files_, data_));
  return true;
}

bool NewCatalogue::WriteIndexFile(const std::vector<uint32_t>& offsets, bool sorted_by_artist) {
  const std::string bytes =
      EncodeIndexBytes("orb5", 2, sorted_by_artist, offsets.data(), offsets.size());

  if (CreateFile(files_, NewIndexFileName, FileAttributes{}, &index_) != Status::Ok) return false;
  index_exists_ = true;
  if (!WriteAll(files_, index_, bytes)) return false;
  static_cast<void>(StartFlushFile(files_, index_));  // a hint, as for the data file
  return true;
}

// Flushes and closes one finished new file; false when it may not have reached the disk.
bool NewCatalogue::FlushAndClose(ScopedFile& file) {
  const bool flushed = FlushFile(files_, file) == Status::Ok;
  const bool closed = file.Close() == Status::Ok;
  return flushed && closed;
}

NewCatalogue::CommitResult NewCatalogue::Commit(const KeptNames& kept, bool discard_existing) {
  // Both files are flushed before the swap records its intent. The writing of both has been
  // started already, so the disk takes them together and the second flush finds little
  // left to wait for (on a journalling file system, its commit done by the first).
  if (!FlushAndClose(data_)) return CommitResult::DataNotWritten;
  if (!FlushAndClose(index_)) return CommitResult::IndexNotWritten;
  if (discard_existing) {
    // They hold no CD: a start of discorb in the moment before the swap's renames finds no
    // catalogue, as it did, and makes the empty data file again.
    for (std::string_view name : {DataFileName, IndexFileName}) {
      const FileStatus removed = DeleteFile(files_, name);
      if (removed != Status::Ok && removed != Status::FileNotFound) return CommitResult::NotReplaced;
    }
  }
  // From here on the swap owns the new files: it removes them when it fails.
  data_exists_ = index_exists_ = false;
  switch (SwapInNewFiles(files_, kept)) {
    case SwapResult::Done:
      return CommitResult::Done;
    case SwapResult::DeletedFileKept:
      return CommitResult::DeletedFileKept;
    case SwapResult::NotRecorded:
    case SwapResult::KeepFailed:
    case SwapResult::PlaceFailed:
      break;
  }
  return CommitResult::NotReplaced;
}

}  // namespace discorb
