// Walking the CD records of a file in place, for the operations that read every CD of a
// large catalogue (the index rebuild, the searches that read records, the statistics): each
// record is taken from the bytes of one window on the file, its texts seen where they lie,
// instead of being copied field by field into the current CD.
//
// A record that does not lie whole in the file (cut short by its end) is read into the
// current CD by ReadCdRecord's own rules instead and seen from there, so a scan always sees
// exactly what ReadCdRecord would read. A text longer than 60 characters (a damaged file)
// is seen as its first 60, as ReadCdRecord keeps them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "store/record_reader.h"
#include "store/store.h"

namespace discorb {

struct TrackView {
  int16_t Length = 0;
  std::string_view Title;
  std::string_view Artist;  // empty unless the CD is a compilation
  bool HasLyrics = false;
  // Where the bytes the texts lie in end, when they lie in the scan's window (a quick look
  // at a text may read up to there); null when the texts were read into the current CD.
  const char* BytesEnd = nullptr;
};

// One record as a scan sees it; the texts stay valid until the scanner's next record.
struct RecordView {
  std::string_view Artist;  // empty: no CD at this offset (or the end of the file)
  std::string_view Title;
  CdCode Code = BlankCode;
  bool VariousArtists = false;
  int TrackCount = 0;
  std::array<TrackView, MaxTracks> Tracks;
  std::array<std::string_view, CommentLines> Comment;
  // Bytes from the record's offset to where the next record would start.
  size_t Size = 0;
  // Set by HeadAndSizeAt: the record's bytes are exactly what encoding it again gives (no
  // text longer than 60 characters, every lyrics flag 0 or 1), so they may be copied as
  // they are.
  bool Canonical = false;

  // Tracks are numbered from 1.
  const TrackView& Track(int n) const { return Tracks[static_cast<size_t>(n - 1)]; }
};

// The head of a record as loading sees it: its texts stay valid until the scanner's next
// record.
struct RecordHead {
  std::string_view Artist;  // empty: no CD at this offset (or the end of the file)
  std::string_view Title;
  CdCode Code = BlankCode;
  bool VariousArtists = false;
};

// A record's head and the bytes from its offset to where the next record would start, as
// the index rebuild walks from record to record.
struct SizedHead : RecordHead {
  size_t Size = 0;
};

namespace record_scan {

// The most bytes a counted text, and a track entry, can take.
inline constexpr size_t LongestText = 1 + 255;
inline constexpr size_t LongestTrack = 2 + 2 * LongestText + 1;
// Most records are far shorter than the most a record can take; a first look at a record
// takes this many bytes.
inline constexpr size_t FirstLook = 4096;
// The most bytes a head (artist, title, code) can take.
inline constexpr size_t MaxHeadBytes = 2 * LongestText + 6;
// The most bytes a record can take: every length byte at its largest (255) and 99 tracks
// of a compilation, which have no terminator.
inline constexpr size_t MaxRecordBytes = MaxHeadBytes + MaxTracks * LongestTrack + CommentLines * LongestText;
// A data file up to this size is read whole by the scans that visit every CD, in one read,
// and its records then taken in index order; a larger one through a window that moves
// along it, the records in the order of their offsets.
inline constexpr uint64_t WholeFileBytes = 4 * 1024 * 1024;
// The length of a text as it is kept: its first 60 characters.
inline size_t Kept(uint8_t length) { return std::min<size_t>(length, 60); }

// Whether a track in `bytes` (a record from its start) passes `test`; nullopt when that
// cannot be told from them (the tracks end beyond them and none before passes), with
// *tried the number of tracks that did not pass.
template <typename Test>
std::optional<bool> AnyTrackIn(std::string_view bytes, Test test, int* tried) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint8_t* const end = p + bytes.size();
  // The head: artist, title, code.
  if (end - p < 1) return std::nullopt;
  const uint8_t artist = p[0];
  if (artist == 0) return false;  // no CD here
  if (end - p < 2 + artist) return std::nullopt;
  const bool various = p[1] == '#';
  const size_t head = 2 + artist + p[1 + artist] + 6;
  if (end - p < static_cast<ptrdiff_t>(head)) return std::nullopt;
  p += head;
  TrackView track;
  track.BytesEnd = reinterpret_cast<const char*>(end);
  int t = 0;
  // The tracks before t were tried and did not pass.
  const auto cannot_tell = [&] {
    *tried = t;
    return std::nullopt;
  };
  for (; t < 99; ++t) {
    const bool far = end - p >= static_cast<ptrdiff_t>(LongestTrack);
    if (!far && end - p < 3) return cannot_tell();
    const uint8_t title = p[2];
    if (title == 0) return false;  // the terminator
    if (!far && end - p < 3 + title + (various ? 1 : 0) + 1) return cannot_tell();
    track.Length = static_cast<int16_t>(p[0] | p[1] << 8);
    track.Title = std::string_view(reinterpret_cast<const char*>(p + 3), Kept(title));
    p += 3 + title;
    track.Artist = {};
    if (various) {
      const uint8_t by = *p;
      if (!far && end - p < 1 + by + 1) return cannot_tell();
      track.Artist = std::string_view(reinterpret_cast<const char*>(p + 1), Kept(by));
      p += 1 + by;
    }
    track.HasLyrics = *p++ != 0;
    if (test(static_cast<const TrackView&>(track))) return true;
  }
  return false;
}

}  // namespace record_scan

class RecordScanner {
 public:
  // Reads the records of the file `handle` of `store`. Visiting records in the order of
  // their offsets makes the scan one pass of large reads over the file.
  RecordScanner(Store& store, FileHandle handle);
  // The same, reading the file in pieces of `piece` bytes each.
  RecordScanner(Store& store, FileHandle handle, size_t piece);
  // The record at `offset`. May overwrite the current CD.
  const RecordView& At(uint32_t offset);
  // Holds the whole file when it has at most `most` bytes (FileWindow::HoldWhole): then
  // records may be visited in any order at no cost.
  bool HoldWholeFile(uint64_t most) { return window_.HoldWhole(most); }
  // Makes the window hold `bytes` from `offset` on (fewer where the file ends first), so that
  // the records there are seen in any order without a further read; returns those held,
  // valid until the next read.
  std::string_view HoldFrom(uint64_t offset, size_t bytes) {
    window_.Begin(offset);
    const size_t got = window_.Available(offset, bytes);
    return {got > 0 ? window_.At(offset) : nullptr, got};
  }
  // Whether a track of the record at `offset` passes `test` (given a TrackView), trying the
  // tracks in order; the first that passes decides, and the rest of the record is not read.
  // May overwrite the current CD.
  template <typename Test>
  bool AnyTrack(uint32_t offset, Test test);
  // The head of the record at `offset`, its Size and whether it is Canonical, for a walk
  // from record to record; the tracks and the comment are passed over and not set. May
  // overwrite the current CD.
  const RecordView& HeadAndSizeAt(uint32_t offset);
  // The head and the Size of the record at `offset`, as HeadAndSizeAt gives them (the index
  // rebuild's walk, which needs no more). May overwrite the current CD.
  SizedHead HeadAndSizeOnlyAt(uint32_t offset);
  // Only the head of the record at `offset`: its artist, title and code (and whether it is
  // a compilation), as loading the index reads them. The current CD is left alone.
  RecordHead HeadAt(uint32_t offset) {
    if (const char* bytes = window_.Holding(offset, record_scan::MaxHeadBytes)) return ViewHead(bytes);
    return ReadHeadAt(offset);
  }
  // The head from bytes that hold at least MaxHeadBytes, its code seen where it lies.
  struct HeldHead {
    std::string_view Artist, Title;
    const char* Code;  // its 6 bytes
    bool VariousArtists;
  };
  static HeldHead HeadIn(const char* bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    const size_t artist = p[0], title = p[1 + artist];
    return {std::string_view(bytes + 1, record_scan::Kept(p[0])),
            std::string_view(bytes + 2 + artist, record_scan::Kept(p[1 + artist])),
            bytes + 2 + artist + title, artist != 0 && p[1] == '#'};
  }
  // The same as a RecordHead.
  static RecordHead ViewHead(const char* bytes) {
    const HeldHead held = HeadIn(bytes);
    RecordHead head;
    head.Artist = held.Artist;
    head.Title = held.Title;
    std::copy_n(held.Code, head.Code.size(), head.Code.data());
    head.VariousArtists = held.VariousArtists;
    return head;
  }

 private:
  RecordHead ReadHeadAt(uint32_t offset);
  // Takes the record from `bytes`; false when it does not lie whole in them.
  bool ViewBytes(std::string_view bytes);
  // The current CD, read from `offset` by ReadCdRecord's rules, as a view.
  void ViewReadRecord(uint32_t offset);
  // The bytes from `offset` on that a first look takes (fewer at the end of the file).
  std::string_view FirstLookAt(uint32_t offset) {
    if (const char* bytes = window_.Holding(offset, record_scan::FirstLook)) return {bytes, record_scan::FirstLook};
    return ReadFirstLookAt(offset);
  }
  std::string_view ReadFirstLookAt(uint32_t offset);
  bool ViewHeadBytes(std::string_view bytes);
  // Takes the head and the size of the record from `bytes`; false when it does not lie
  // whole in them.
  bool ViewHeadAndSize(std::string_view bytes);
  void ViewNoCd(size_t size);

  // The head of a record cut short by the end of the file, read field by field.
  Text60 head_artist_, head_title_;

  Store& store_;
  FileWindow window_;
  RecordView view_;
};

template <typename Test>
bool RecordScanner::AnyTrack(uint32_t offset, Test test) {
  int tried = 0;
  if (const std::optional<bool> found = record_scan::AnyTrackIn(FirstLookAt(offset), test, &tried)) {
    return *found;
  }
  // The tracks tried lay whole in the bytes looked at, as they lie in the record read now.
  const RecordView& cd = At(offset);
  for (int t = tried + 1; t <= cd.TrackCount; ++t) {
    if (test(cd.Track(t))) return true;
  }
  return false;
}

}  // namespace discorb
