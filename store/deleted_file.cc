// Appending to the deleted-CD file. A deletion is only as good as the undelete path it
// leaves: the offset is written in one write and flushed before the caller drops the CD from
// the index, and a failed or short write is cut back so that the file never holds a partial
// entry (which would shift every later offset that undelete reads).
#include "store/deleted_file.h"

#include <string>

#include "store/byte_order.h"

namespace discorb {

namespace {

constexpr int FromStart = 0;
constexpr int FromEnd = 2;

// Opens the file for reading and writing, creating it when it is not there.
[[nodiscard]] FileStatus OpenDeletedFile(Store& store, bool* created) {
  FileServices& files = store.files;
  *created = false;
  FileStatus status = OpenFile(files, DeletedFileName, OpenMode{}, &store.DeletedFileHandle);
  if (status == Status::FileNotFound) {
    status = CreateFile(files, DeletedFileName, FileAttributes{}, &store.DeletedFileHandle);
    *created = status == Status::Ok;
  }
  return status;
}

// Writes the four bytes at the end of the open file and flushes them, handing back where the
// file ended before; on failure the file is cut back to that length.
[[nodiscard]] FileStatus WriteAtEnd(Store& store, uint32_t position, int64_t* end) {
  FileServices& files = store.files;
  const FileHandle handle = store.DeletedFileHandle;
  FileStatus status = SeekFile(files, handle, 0, FromEnd, end);
  if (status != Status::Ok) return status;
  std::string bytes;
  PutLittleEndian(bytes, position, 4);
  size_t done = 0;
  status = WriteFile(files, handle, bytes.data(), bytes.size(), &done);
  if (status == Status::Ok) status = FlushFile(files, handle);
  if (status != Status::Ok) {
    // Best effort: the failure being reported is the write's, not the clean-up's.
    (void)TruncateFile(files, handle, static_cast<uint64_t>(*end));
    (void)SeekFile(files, handle, *end, FromStart, nullptr);
  }
  return status;
}

}  // namespace

FileStatus AppendDeletedPosition(Store& store, uint32_t position) {
  FileServices& files = store.files;
  bool created = false;
  int64_t end = 0;
  FileStatus status = OpenDeletedFile(store, &created);
  if (status == Status::Ok) {
    status = WriteAtEnd(store, position, &end);
    const FileStatus closed = store.DeletedFileHandle.Close();
    if (status == Status::Ok) status = closed;
    // A file this call created and could not fill goes again, so nothing is left behind.
    if (status != Status::Ok && created) (void)DeleteFile(files, DeletedFileName);
  }
  // The first deletion since the index was last written: should the index write that drops
  // the CD fail, the file goes back to this length (saved_catalogue.cc).
  if (status == Status::Ok && store.saved.deleted_end < 0) {
    store.saved.deleted_end = end;
    store.saved.deleted_existed = !created;
  }
  // The clean-up above must not hide the failure from the caller's report.
  files.FileResult = status;
  return status;
}

}  // namespace discorb
