// Reading version-4 CD records. The steps follow the current record reader field by field;
// only the track entry differs (no lyrics flag). Counted texts behave as the file services'
// ReadText60: a length byte of 0 (or none at the end of the file) gives an empty text of NUL
// bytes; a length above 60 keeps the first 60 characters and skips the rest; a text cut
// short by the end of the file keeps its length and changes only the characters delivered.
#include "upgrade/old_records.h"

#include <algorithm>
#include <cstring>

#include "store/byte_order.h"

namespace discorb {
namespace {

void ReadOldText(OldDataReader& reader, Text60& text) {
  uint8_t length = 0;
  reader.Read(&length, 1);
  if (length == 0) {
    text.Chars.fill('\0');
    text.Length = 0;
    return;
  }
  const size_t kept = std::min<size_t>(length, Text60Capacity);
  reader.Read(text.Chars.data(), kept);
  if (length > kept) {
    char skipped[256];
    reader.Read(skipped, length - kept);
  }
  text.Length = static_cast<int16_t>(kept);
}

void ReadOldTime(OldDataReader& reader, int16_t& time) {
  uint8_t bytes[2] = {0, 0};
  reader.Read(bytes, 2);
  time = static_cast<int16_t>(GetLittleEndian16(bytes));
}

}  // namespace

OldDataReader::OldDataReader(FileServices& files, FileHandle handle, uint64_t whole_file_limit,
                             size_t block_size)
    : files_(files), handle_(handle) {
  int64_t size = 0;
  if (SeekFile(files_, handle_, 0, 2, &size) != Status::Ok) failed_ = true;
  const auto file_size = static_cast<uint64_t>(size);
  const bool whole = file_size > block_size && file_size <= whole_file_limit;
  block_size_ = whole ? static_cast<size_t>(file_size) : block_size;
  block_ = std::make_unique_for_overwrite<uint8_t[]>(block_size_);
}

void OldDataReader::Fill() {
  block_start_ = position_ - position_ % block_size_;
  block_length_ = 0;
  int64_t reached = 0;
  if (SeekFile(files_, handle_, static_cast<int64_t>(block_start_), 0, &reached) != Status::Ok) {
    failed_ = true;
    return;
  }
  size_t done = 0;
  if (ReadFile(files_, handle_, block_.get(), block_size_, &done) != Status::Ok) {
    failed_ = true;
    return;
  }
  block_length_ = done;
}

size_t OldDataReader::Read(void* buffer, size_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  size_t delivered = 0;
  while (delivered < count) {
    if (!Holds(position_)) {
      Fill();
      if (!Holds(position_)) break;  // the end of the file (or a failed read)
    }
    const size_t at = static_cast<size_t>(position_ - block_start_);
    const size_t n = std::min(count - delivered, block_length_ - at);
    std::memcpy(out + delivered, block_.get() + at, n);
    delivered += n;
    position_ += n;
  }
  return delivered;
}

std::string_view OldDataReader::HeldFrom(uint32_t offset) {
  position_ = offset;
  if (!Holds(position_)) Fill();
  if (!Holds(position_)) return {};
  const size_t at = static_cast<size_t>(position_ - block_start_);
  return {reinterpret_cast<const char*>(block_.get()) + at, block_length_ - at};
}

OldRecordReader::OldRecordReader(OldDataReader& data)
    : data_(data), cd_(std::make_unique<CdRecord>()) {}

void OldRecordReader::ClearCurrentCd() {
  CdRecord& cd = *cd_;
  cd.VariousArtists = false;
  cd.Artist = Text60{};
  cd.Title = Text60{};
  cd.Code = BlankCode;
  for (int i = 1; i <= used_slots_; ++i) cd.Track(i) = TrackRecord{};
  for (Text60& line : cd.Comment) line = Text60{};
  used_slots_ = 0;
}

const CdRecord& OldRecordReader::ReadOldCdRecord(uint32_t offset) {
  ClearCurrentCd();
  CdRecord& cd = *cd_;
  data_.Seek(offset);
  ReadOldText(data_, cd.Artist);
  if (cd.Artist.Length == 0) return cd;
  cd.VariousArtists = cd.Artist.At(1) == '#';
  ReadOldText(data_, cd.Title);
  data_.Read(cd.Code.data(), cd.Code.size());
  for (int i = 1; i <= MaxTracks; ++i) {
    TrackRecord& track = cd.Track(i);
    used_slots_ = i;
    ReadOldTime(data_, track.Length);
    ReadOldText(data_, track.Title);
    if (track.Title.Length == 0) break;
    if (cd.VariousArtists) ReadOldText(data_, track.Artist);
  }
  for (int j = 1; j <= CommentLines; ++j) ReadOldText(data_, cd.CommentLine(j));
  return cd;
}

bool AppendPlainRecord(std::string_view bytes, std::string& out) {
  size_t at = 0;
  auto skip = [&](size_t count) {
    if (bytes.size() - at < count) return false;
    at += count;
    return true;
  };
  auto text = [&] {
    return at < bytes.size() && static_cast<uint8_t>(bytes[at]) <= Text60Capacity &&
           skip(1 + static_cast<uint8_t>(bytes[at]));
  };
  if (bytes.empty() || bytes[0] == 0 || !text()) return false;
  const bool various = bytes[1] == '#';
  bool plain = text() && skip(BlankCode.size());
  const size_t before = out.size();
  size_t copied = 0;  // the bytes before this one are in `out`
  for (int i = 1; plain && i <= MaxTracks; ++i) {
    const size_t title = at + 2;
    plain = skip(2) && text();
    if (!plain || bytes[title] == 0) break;  // the terminator ends the tracks
    plain = !various || text();
    if (!plain) break;
    out.append(bytes.data() + copied, at - copied);
    out.push_back('\0');  // the lyrics flag
    copied = at;
  }
  for (int j = 1; plain && j <= CommentLines; ++j) plain = text();
  if (plain) {
    out.append(bytes.data() + copied, at - copied);
  } else {
    out.resize(before);
  }
  return plain;
}

}  // namespace discorb
