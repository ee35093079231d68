// CD records in the data file: a record is read field by field from its offset (a field
// beyond the end of the file reads as empty, so a cut record reads as far as it goes), and
// written by encoding it whole and appending it in one write that is flushed to the disk
// before the caller lets any index entry point at it. The layout is in store/FORMAT.md.

#include "store/byte_order.h"
#include "store/record_reader.h"
#include "store/store.h"

namespace discorb {

namespace {

void AppendText(std::string& out, const Text60& text) {
  int length = text.Length < 0 ? 0 : (text.Length > Text60Capacity ? Text60Capacity : text.Length);
  out.push_back(static_cast<char>(length));
  out.append(text.Chars.data(), static_cast<size_t>(length));
}

// Until the torn record can be cut off, its first byte says "no CD here" (an empty artist),
// so that a scan of the data file (the index rebuild) stops before it instead of reading it
// as a CD. Overwriting a byte the file already has needs no room on the disk; should it fail
// all the same, nothing points at the record and the next append still cuts it off first.
void MarkTornTail(FileServices& files, FileHandle handle, int64_t at) {
  const char no_cd = 0;
  size_t done = 0;
  if (SeekFile(files, handle, at, 0, nullptr) != Status::Ok) return;
  if (WriteFile(files, handle, &no_cd, 1, &done) != Status::Ok) return;
  static_cast<void>(FlushFile(files, handle));  // best effort, as said above
}

}  // namespace

void ClearCdRecord(Store& store) {
  store.Cd = CdRecord{};  // a default record is the cleared one: blanks, no tracks
  store.TrackCount = 0;
}

void ReadCdFields(Store& store, RecordReader& reader) {
  CdRecord& cd = store.Cd;
  ClearCdRecord(store);
  // Raw fields (code, track time, lyrics flag) are read straight into place: whatever the
  // file does not deliver keeps the value the cleared record gave it.
  reader.ReadText(cd.Artist);
  if (cd.Artist.Length == 0) return;  // no CD here, or the end of the file
  cd.VariousArtists = cd.Artist.At(1) == '#';
  reader.ReadText(cd.Title);
  reader.ReadBytes(cd.Code.data(), cd.Code.size());
  for (int i = 1; i <= MaxTracks; ++i) {
    TrackRecord& track = cd.Track(i);
    uint8_t time[2] = {0, 0};
    reader.ReadBytes(time, 2);
    track.Length = static_cast<int16_t>(GetLittleEndian16(time));
    reader.ReadText(track.Title);
    if (track.Title.Length == 0) break;  // the terminator
    if (cd.VariousArtists) reader.ReadText(track.Artist);
    uint8_t lyrics = 0;
    reader.ReadBytes(&lyrics, 1);
    track.HasLyrics = lyrics != 0;
    ++store.TrackCount;
  }
  store.CommentLineCount = 0;
  for (Text60& line : cd.Comment) {
    reader.ReadText(line);
    if (line.Length > 0) ++store.CommentLineCount;
  }
}

void ReadCdRecord(Store& store, FileHandle handle, uint32_t offset) {
  RecordReader reader(store.files, handle, offset, 4096);
  ReadCdFields(store, reader);
  reader.Finish();
}

std::string EncodeCdRecord(const CdRecord& cd, bool lyrics_flags) {
  std::string out;
  out.reserve(256);
  AppendText(out, cd.Artist);
  AppendText(out, cd.Title);
  out.append(cd.Code.data(), cd.Code.size());
  // Track artists are written exactly when a reader will expect them: when the stored
  // artist begins with "#". A record is thus always read back as it was written.
  bool various = cd.Artist.Length > 0 && cd.Artist.At(1) == '#';
  for (const TrackRecord& track : cd.Tracks) {
    PutLittleEndian(out, static_cast<uint16_t>(track.Length), 2);
    AppendText(out, track.Title);
    if (track.Title.Length <= 0) break;  // time and empty title form the terminator
    if (various) AppendText(out, track.Artist);
    if (lyrics_flags) out.push_back(track.HasLyrics ? 1 : 0);
  }
  for (const Text60& line : cd.Comment) AppendText(out, line);
  return out;
}

FileStatus CutDataFileBack(Store& store, uint64_t end) {
  const auto at = static_cast<int64_t>(end);
  const FileStatus cut = TruncateFile(store.files, store.DataFileHandle, end);
  if (cut == Status::Ok) {
    if (store.torn_tail_at >= at) store.torn_tail_at = -1;  // the torn tail went with it
  } else {
    store.torn_tail_at = at;
    MarkTornTail(store.files, store.DataFileHandle, at);
  }
  return cut;
}

FileStatus AppendCdRecord(Store& store, uint32_t* offset) {
  return AppendRecordBytes(store, EncodeCdRecord(store.Cd), offset);
}

FileStatus AppendRecordBytes(Store& store, std::string_view records, uint32_t* offset, bool flush) {
  FileServices& files = store.files;
  FileHandle handle = store.DataFileHandle;
  *offset = 0;
  if (store.torn_tail_at >= 0) {
    // A record must never follow a torn one: a scan of the file would read it out of step.
    FileStatus cut = TruncateFile(files, handle, static_cast<uint64_t>(store.torn_tail_at));
    if (cut != Status::Ok) return files.FileResult = cut;
    store.torn_tail_at = -1;
  }
  int64_t end = 0;
  FileStatus status = SeekFile(files, handle, 0, 2, &end);
  *offset = static_cast<uint32_t>(end);
  if (status != Status::Ok) return files.FileResult = status;
  size_t done = 0;
  status = WriteFile(files, handle, records.data(), records.size(), &done);
  files.BytesWritten = static_cast<uint32_t>(done);
  if (status == Status::Ok && flush) status = FlushFile(files, handle);
  if (status != Status::Ok) {
    // Whatever part of the record reached the file is cut off again, so the data file
    // ends where it ended before and the next append starts there. Should that fail, the
    // next append cuts it first.
    if (done > 0) static_cast<void>(CutDataFileBack(store, static_cast<uint64_t>(end)));
    // The next append seeks to the end itself; this seek only keeps the position tidy.
    static_cast<void>(SeekFile(files, handle, end, 0, nullptr));
  }
  files.FileResult = status;
  return status;
}

}  // namespace discorb
