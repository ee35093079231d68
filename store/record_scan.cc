// A record is first looked for in a small run of bytes from its offset, then in larger ones,
// up to the largest a record can take; only a record that the file cuts short is left over,
// and it goes to ReadCdRecord's own field-by-field reading through the same window.
#include "store/record_scan.h"

#include <algorithm>

#include "store/byte_order.h"

namespace discorb {

namespace {

// The most bytes a record can take: every length byte at its largest (255) and 99 tracks
// of a compilation, which have no terminator.
constexpr size_t LongestText = 1 + 255;
constexpr size_t MaxRecordBytes =
    2 * LongestText + 6 + MaxTracks * (2 + 2 * LongestText + 1) + CommentLines * LongestText;
constexpr size_t MaxHeadBytes = 2 * LongestText + 6;
// Most records are far shorter; the first look asks for this much.
constexpr size_t FirstLook = 4096;
// The window reads ahead in pieces that grow to this size.
constexpr size_t FirstPiece = 64 * 1024;
constexpr size_t LargestPiece = 1024 * 1024;

// Takes counted texts and raw fields from a run of bytes; false once the run ends.
class BytesReader {
 public:
  explicit BytesReader(std::string_view bytes) : bytes_(bytes) {}
  bool Text(std::string_view& text) {
    if (at_ >= bytes_.size()) return false;
    const auto length = static_cast<uint8_t>(bytes_[at_++]);
    if (bytes_.size() - at_ < length) return false;
    // Characters beyond 60 are a damaged file's; they are passed over.
    text = bytes_.substr(at_, std::min<size_t>(length, Text60Capacity));
    at_ += length;
    return true;
  }
  bool Raw(void* into, size_t count) {
    if (bytes_.size() - at_ < count) return false;
    std::copy_n(bytes_.data() + at_, count, static_cast<char*>(into));
    at_ += count;
    return true;
  }
  size_t At() const { return at_; }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

}  // namespace

RecordScanner::RecordScanner(Store& store, FileHandle handle)
    : store_(store), window_(store.files, handle, FirstPiece, LargestPiece) {}

bool RecordScanner::ViewHeadBytes(std::string_view bytes) {
  RecordView& v = view_;
  BytesReader reader(bytes);
  if (!reader.Text(v.Artist) || !reader.Text(v.Title) || !reader.Raw(v.Code.data(), v.Code.size())) {
    return false;
  }
  v.VariousArtists = !v.Artist.empty() && v.Artist[0] == '#';
  return true;
}

bool RecordScanner::ViewBytes(std::string_view bytes) {
  RecordView& v = view_;
  BytesReader reader(bytes);
  if (!reader.Text(v.Artist)) return false;
  v.TrackCount = 0;
  if (v.Artist.empty()) {
    v.Size = reader.At();
    return true;
  }
  v.VariousArtists = v.Artist[0] == '#';
  if (!reader.Text(v.Title) || !reader.Raw(v.Code.data(), v.Code.size())) return false;
  for (TrackView& track : v.Tracks) {
    uint8_t time[2];
    if (!reader.Raw(time, 2) || !reader.Text(track.Title)) return false;
    if (track.Title.empty()) break;  // the terminator
    track.Length = static_cast<int16_t>(GetLittleEndian16(time));
    track.Artist = {};
    if (v.VariousArtists && !reader.Text(track.Artist)) return false;
    uint8_t lyrics = 0;
    if (!reader.Raw(&lyrics, 1)) return false;
    track.HasLyrics = lyrics != 0;
    ++v.TrackCount;
  }
  for (std::string_view& line : v.Comment) {
    if (!reader.Text(line)) return false;
  }
  v.Size = reader.At();
  return true;
}

void RecordScanner::ViewReadRecord(uint32_t offset) {
  RecordReader reader(store_.files, window_, offset);
  ReadCdFields(store_, reader);
  const CdRecord& cd = store_.Cd;
  RecordView& v = view_;
  v.Artist = cd.Artist.View();
  v.Title = cd.Title.View();
  v.Code = cd.Code;
  v.VariousArtists = cd.VariousArtists;
  v.TrackCount = store_.TrackCount;
  for (int t = 1; t <= v.TrackCount; ++t) {
    const TrackRecord& track = cd.Track(t);
    v.Tracks[static_cast<size_t>(t - 1)] = {track.Length, track.Title.View(),
                                            cd.VariousArtists ? track.Artist.View() : "",
                                            track.HasLyrics};
  }
  for (int j = 1; j <= CommentLines; ++j) v.Comment[static_cast<size_t>(j - 1)] = cd.CommentLine(j).View();
  v.Size = reader.Consumed();
}

const RecordView& RecordScanner::HeadAt(uint32_t offset) {
  window_.Begin(offset);
  const size_t got = window_.Available(offset, MaxHeadBytes);
  if (got > 0 && ViewHeadBytes(std::string_view(window_.At(offset), got))) return view_;
  // Cut short by the end of the file: fresh texts, so that a field the file ends in keeps
  // blanks where its characters are missing, and not those of another record.
  RecordReader reader(store_.files, window_, offset);
  RecordView& v = view_;
  head_artist_ = Text60{};
  head_title_ = Text60{};
  v.Code = BlankCode;
  reader.ReadText(head_artist_);
  reader.ReadText(head_title_);
  reader.ReadBytes(v.Code.data(), v.Code.size());
  v.Artist = head_artist_.View();
  v.Title = head_title_.View();
  v.VariousArtists = !v.Artist.empty() && v.Artist[0] == '#';
  return view_;
}

const RecordView& RecordScanner::At(uint32_t offset) {
  window_.Begin(offset);
  for (size_t wanted = FirstLook;; wanted = std::min(wanted * 4, MaxRecordBytes)) {
    const size_t got = window_.Available(offset, wanted);
    if (got > 0 && ViewBytes(std::string_view(window_.At(offset), got))) return view_;
    // Fewer bytes than asked for: the file ends inside the record.
    if (got < wanted || wanted == MaxRecordBytes) break;
  }
  ViewReadRecord(offset);
  return view_;
}

}  // namespace discorb
