// A record is first looked for in a small run of bytes from its offset, then in larger ones,
// up to the largest a record can take; only a record that the file cuts short is left over,
// and it goes to ReadCdRecord's own field-by-field reading through the same window.
#include "store/record_scan.h"

#include <algorithm>

#include "store/byte_order.h"

namespace discorb {

namespace {

using record_scan::LongestText;
using record_scan::LongestTrack;
using record_scan::MaxHeadBytes;
using record_scan::MaxRecordBytes;
using record_scan::FirstLook;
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
  size_t Left() const { return bytes_.size() - at_; }
  // A track entry taken without a look at the end, when at least the most a track entry
  // can take is left; false at the terminator.
  bool TrackSurely(TrackView& track, bool various) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes_.data() + at_);
    const uint8_t title = p[2];
    if (title == 0) {
      at_ += 3;
      return false;
    }
    track.Length = static_cast<int16_t>(GetLittleEndian16(p));
    track.Title = bytes_.substr(at_ + 3, std::min<size_t>(title, Text60Capacity));
    at_ += 3 + title;
    track.Artist = {};
    if (various) {
      const auto artist = static_cast<uint8_t>(bytes_[at_]);
      track.Artist = bytes_.substr(at_ + 1, std::min<size_t>(artist, Text60Capacity));
      at_ += 1 + artist;
    }
    track.HasLyrics = bytes_[at_++] != 0;
    track.BytesEnd = bytes_.data() + bytes_.size();
    return true;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

// The most bytes a record's tracks and comment can take.
constexpr size_t MaxTailBytes = MaxTracks * LongestTrack + CommentLines * LongestText;

// What a pass over a record's tracks and comment saw of them, for telling whether the
// record is canonical: the longest text, and the lyrics flags or-ed together (above 1 once
// one is).
struct TailSeen {
  unsigned longest = 0, flags = 0;
  bool Canonical() const { return longest <= Text60Capacity && flags <= 1; }
};

// Passes over a record's tracks and comment from `p` (just after the code) with no look at
// where the bytes end: at least MaxTailBytes follow `p`. Each step is a hop from one length
// byte to the next, which the next step waits for; a walk that does not ask what the texts
// were like (Watch false) does nothing else.
template <bool Watch>
const uint8_t* PassTail(const uint8_t* p, bool various, TailSeen* seen) {
  for (int t = 0; t < MaxTracks; ++t) {
    const uint8_t title = p[2];
    p += 3;
    if (title == 0) break;  // the terminator: a time and an empty title
    if constexpr (Watch) seen->longest = std::max<unsigned>(seen->longest, title);
    p += title;
    if (various) {
      if constexpr (Watch) seen->longest = std::max<unsigned>(seen->longest, *p);
      p += 1 + *p;
    }
    if constexpr (Watch) seen->flags |= *p;  // the lyrics flag
    ++p;
  }
  for (int line = 0; line < CommentLines; ++line) {
    if constexpr (Watch) seen->longest = std::max<unsigned>(seen->longest, *p);
    p += 1 + *p;
  }
  return p;
}

// The bytes a record's tracks and comment take, from `p` (just after the code), or 0 when
// they do not lie whole before `end`. *canonical is cleared by a text longer than 60
// characters or a lyrics flag other than 0 and 1.
size_t TracksAndCommentSize(const uint8_t* p, const uint8_t* end, bool various, bool* canonical) {
  const uint8_t* const start = p;
  TailSeen seen;
  if (end - p >= static_cast<ptrdiff_t>(MaxTailBytes)) {
    p = PassTail<true>(p, various, &seen);
  } else {
    // Near the end of the bytes, every step looks at where they end first.
    for (int t = 0; t < MaxTracks; ++t) {
      if (end - p < 3) return 0;
      const uint8_t title = p[2];
      p += 3;
      if (title == 0) break;  // the terminator
      if (end - p < title + 1) return 0;
      seen.longest = std::max<unsigned>(seen.longest, title);
      p += title;
      if (various) {
        const uint8_t artist = *p++;
        if (end - p < artist + 1) return 0;
        seen.longest = std::max<unsigned>(seen.longest, artist);
        p += artist;
      }
      seen.flags |= *p++;  // the lyrics flag
    }
    for (int line = 0; line < CommentLines; ++line) {
      if (p >= end) return 0;
      const uint8_t length = *p++;
      if (end - p < length) return 0;
      seen.longest = std::max<unsigned>(seen.longest, length);
      p += length;
    }
  }
  *canonical = *canonical && seen.Canonical();
  return static_cast<size_t>(p - start);
}

}  // namespace

RecordScanner::RecordScanner(Store& store, FileHandle handle)
    : store_(store), window_(store.files, handle, FirstPiece, LargestPiece) {}

RecordScanner::RecordScanner(Store& store, FileHandle handle, size_t piece)
    : store_(store), window_(store.files, handle, piece, piece) {}

// No CD at the offset: every field of the view is empty, so that none of them still points
// into bytes the window has since let go of.
void RecordScanner::ViewNoCd(size_t size) {
  RecordView& v = view_;
  v.Artist = {};
  v.Title = {};
  v.Code = BlankCode;
  v.VariousArtists = false;
  v.TrackCount = 0;
  v.Comment.fill({});
  v.Size = size;
  v.Canonical = false;
}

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
    ViewNoCd(reader.At());
    return true;
  }
  v.VariousArtists = v.Artist[0] == '#';
  if (!reader.Text(v.Title) || !reader.Raw(v.Code.data(), v.Code.size())) return false;
  for (TrackView& track : v.Tracks) {
    if (reader.Left() >= LongestTrack) {
      if (!reader.TrackSurely(track, v.VariousArtists)) break;
      ++v.TrackCount;
      continue;
    }
    uint8_t time[2];
    if (!reader.Raw(time, 2) || !reader.Text(track.Title)) return false;
    if (track.Title.empty()) break;  // the terminator
    track.Length = static_cast<int16_t>(GetLittleEndian16(time));
    track.Artist = {};
    if (v.VariousArtists && !reader.Text(track.Artist)) return false;
    uint8_t lyrics = 0;
    if (!reader.Raw(&lyrics, 1)) return false;
    track.HasLyrics = lyrics != 0;
    track.BytesEnd = bytes.data() + bytes.size();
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
                                            track.HasLyrics, nullptr};
  }
  for (int j = 1; j <= CommentLines; ++j) v.Comment[static_cast<size_t>(j - 1)] = cd.CommentLine(j).View();
  v.Size = reader.Consumed();
}

bool RecordScanner::ViewHeadAndSize(std::string_view bytes) {
  RecordView& v = view_;
  if (bytes[0] == 0) {  // no CD here
    ViewNoCd(1);
    return true;
  }
  if (!ViewHeadBytes(bytes)) return false;
  // A text longer than 60 characters is seen as its first 60 but takes all its bytes.
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t head = 2 + p[0] + p[1 + p[0]] + v.Code.size();
  v.Canonical = p[0] <= Text60Capacity && p[1 + p[0]] <= Text60Capacity;
  const size_t rest = TracksAndCommentSize(p + head, p + bytes.size(), v.VariousArtists, &v.Canonical);
  if (rest == 0) return false;
  v.Size = head + rest;
  return true;
}

const RecordView& RecordScanner::HeadAndSizeAt(uint32_t offset) {
  // Mostly the record lies in the bytes held already.
  if (const char* held = window_.Holding(offset, FirstLook)) {
    if (ViewHeadAndSize(std::string_view(held, FirstLook))) return view_;
  }
  window_.Begin(offset);
  for (size_t wanted = FirstLook;; wanted = std::min(wanted * 4, MaxRecordBytes)) {
    const size_t got = window_.Available(offset, wanted);
    if (got > 0 && ViewHeadAndSize(std::string_view(window_.At(offset), got))) return view_;
    if (got < wanted || wanted == MaxRecordBytes) break;
  }
  ViewReadRecord(offset);
  view_.Canonical = false;  // cut short by the end of the file
  return view_;
}

SizedHead RecordScanner::HeadAndSizeOnlyAt(uint32_t offset) {
  // Mostly the record lies well inside the bytes held, whatever its texts, or the window
  // can be made to hold them: its head is seen where it lies and its size is only the hops
  // over its texts. Near the end of the file the record is looked at as HeadAndSizeAt does.
  const char* held = window_.Holding(offset, MaxRecordBytes);
  if (held == nullptr) {
    window_.Begin(offset);
    if (window_.Available(offset, MaxRecordBytes) == MaxRecordBytes) held = window_.At(offset);
  }
  if (held != nullptr && held[0] != 0) {
    const HeldHead head = HeadIn(held);
    const auto* tail = reinterpret_cast<const uint8_t*>(head.Code + BlankCode.size());
    SizedHead sized{ViewHead(held), 0};
    sized.Size = static_cast<size_t>(PassTail<false>(tail, head.VariousArtists, nullptr) -
                                     reinterpret_cast<const uint8_t*>(held));
    return sized;
  }
  const RecordView& v = HeadAndSizeAt(offset);
  return {{v.Artist, v.Title, v.Code, v.VariousArtists}, v.Size};
}

RecordHead RecordScanner::ReadHeadAt(uint32_t offset) {
  window_.Begin(offset);
  const size_t got = window_.Available(offset, MaxHeadBytes);
  RecordView& v = view_;
  if (got == 0 || !ViewHeadBytes(std::string_view(window_.At(offset), got))) {
    // Cut short by the end of the file: fresh texts, so that a field the file ends in keeps
    // blanks where its characters are missing, and not those of another record.
    RecordReader reader(store_.files, window_, offset);
    head_artist_ = Text60{};
    head_title_ = Text60{};
    v.Code = BlankCode;
    reader.ReadText(head_artist_);
    reader.ReadText(head_title_);
    reader.ReadBytes(v.Code.data(), v.Code.size());
    v.Artist = head_artist_.View();
    v.Title = head_title_.View();
    v.VariousArtists = !v.Artist.empty() && v.Artist[0] == '#';
  }
  return {v.Artist, v.Title, v.Code, v.VariousArtists};
}

std::string_view RecordScanner::ReadFirstLookAt(uint32_t offset) {
  window_.Begin(offset);
  const size_t got = window_.Available(offset, FirstLook);
  return got > 0 ? std::string_view(window_.At(offset), got) : std::string_view();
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
