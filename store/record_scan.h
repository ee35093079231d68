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

#include <array>
#include <cstdint>
#include <string_view>

#include "store/record_reader.h"
#include "store/store.h"

namespace discorb {

struct TrackView {
  int16_t Length = 0;
  std::string_view Title;
  std::string_view Artist;  // empty unless the CD is a compilation
  bool HasLyrics = false;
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

  // Tracks are numbered from 1.
  const TrackView& Track(int n) const { return Tracks[static_cast<size_t>(n - 1)]; }
};

class RecordScanner {
 public:
  // Reads the records of the file `handle` of `store`. Visiting records in the order of
  // their offsets makes the scan one pass of large reads over the file.
  RecordScanner(Store& store, FileHandle handle);
  // The record at `offset`. May overwrite the current CD.
  const RecordView& At(uint32_t offset);
  // Only the head of the record at `offset`: its artist, title and code (and whether it is
  // a compilation), as loading the index reads them; the rest of the view is not set. The
  // current CD is left alone.
  const RecordView& HeadAt(uint32_t offset);

 private:
  // Takes the record from `bytes`; false when it does not lie whole in them.
  bool ViewBytes(std::string_view bytes);
  // The current CD, read from `offset` by ReadCdRecord's rules, as a view.
  void ViewReadRecord(uint32_t offset);
  bool ViewHeadBytes(std::string_view bytes);

  // The head of a record cut short by the end of the file, read field by field.
  Text60 head_artist_, head_title_;

  Store& store_;
  FileWindow window_;
  RecordView view_;
};

}  // namespace discorb
