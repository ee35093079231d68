// CSV after RFC 4180: a header row, then one row per track with the CD's fields repeated
// (a CD without tracks gets one row with the track fields empty); rows end with CR LF; a
// field holding a comma, a quote or a line break is quoted, quotes doubled. The comment's
// lines are one field, joined by line breaks.
#include <string>

#include "dosfiles/cp437.h"
#include "export/export_catalogue.h"

namespace discorb {

namespace {

// Appends a field and the comma that ends it; the row's last comma becomes its line end.
void Field(std::string& row, const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) {
    row += value;
    row += ',';
    return;
  }
  row += '"';
  for (char c : value) {
    if (c == '"') row += '"';
    row += c;
  }
  row += "\",";
}

std::string Comment(const CdRecord& cd) {
  size_t last = cd.Comment.size();
  while (last > 0 && cd.Comment[last - 1].Length == 0) --last;
  std::string text;
  for (size_t i = 0; i < last; ++i) {
    if (i > 0) text += '\n';
    text += Utf8FromCp437(cd.Comment[i].View());
  }
  return text;
}

}  // namespace

void WriteCsv(Store& store, std::ostream& out) {
  out << "Code,Artist,Title,Compilation,Track,Track Title,Track Artist,Seconds,Length,Lyrics,"
         "Comment\r\n";
  std::string row;
  ForEachCd(store, [&](int) {
    const CdRecord& cd = store.Cd;
    const std::string code = Utf8FromCp437(std::string_view(cd.Code.data(), cd.Code.size()));
    const std::string head_code = code.substr(0, code.find_last_not_of(' ') + 1);
    const std::string artist = ShownArtist(cd);
    const std::string title = Utf8FromCp437(cd.Title.View());
    const std::string comment = Comment(cd);
    for (int t = 1; t <= store.TrackCount || (t == 1 && store.TrackCount == 0); ++t) {
      row.clear();
      Field(row, head_code);
      Field(row, artist);
      Field(row, title);
      Field(row, cd.VariousArtists ? "yes" : "no");
      if (store.TrackCount == 0) {
        row += ",,,,,,";
      } else {
        const TrackRecord& track = cd.Track(t);
        Field(row, std::to_string(t));
        Field(row, Utf8FromCp437(track.Title.View()));
        Field(row, cd.VariousArtists ? Utf8FromCp437(track.Artist.View()) : std::string());
        const int seconds = TrackSeconds(track);
        Field(row, seconds > 0 ? std::to_string(seconds) : std::string());
        Field(row, MinutesSeconds(seconds));
        Field(row, track.HasLyrics ? "yes" : "no");
      }
      Field(row, comment);
      row.back() = '\r';
      row += '\n';
      out << row;
    }
  });
}

}  // namespace discorb
