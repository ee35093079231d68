// A CD record of the program described for the shared test encoder
// (tests/support/file_layouts.h), so that a test can state the bytes a record must have, or
// build a file for a reader, without the program's own encoder.
#pragma once

#include <string>
#include <string_view>

#include "store/records.h"
#include "tests/support/file_layouts.h"

namespace discorb {

// A code from its text, blank padded (cut to six characters).
inline CdCode MakeCode(std::string_view text) {
  CdCode code = BlankCode;
  for (size_t i = 0; i < text.size() && i < code.size(); ++i) code[i] = text[i];
  return code;
}

// The description of `cd` for the shared test encoder: what a data file holds of it.
inline CdBytes BytesOf(const CdRecord& cd) {
  CdBytes bytes;
  bytes.artist = cd.Artist.Text();
  bytes.title = cd.Title.Text();
  bytes.code = std::string(cd.Code.data(), cd.Code.size());
  size_t n = 0;
  for (; n < cd.Tracks.size() && cd.Tracks[n].Title.Length > 0; ++n) {
    const TrackRecord& t = cd.Tracks[n];
    bytes.tracks.push_back({t.Length, t.Title.Text(), t.Artist.Text(), t.HasLyrics});
  }
  if (n < cd.Tracks.size()) bytes.terminator_seconds = cd.Tracks[n].Length;
  for (size_t j = 0; j < cd.Comment.size(); ++j) bytes.comment[j] = cd.Comment[j].Text();
  return bytes;
}
inline std::string RecordOf(const CdRecord& cd, Layout layout = Layout::Current) {
  return RecordBytes(BytesOf(cd), layout);
}

}  // namespace discorb
