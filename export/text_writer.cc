// Plain text laid out as the entries of the full catalogue report: the artist with the code
// ending in column 78, the title, a line per track (number, time, title) with a "By:" line
// for each track of a compilation, the comment after an empty line, two empty lines after
// each CD. Unlike the report, an empty comment line between two used ones is kept with
// the lines after it. It is meant for a terminal or a file, so it has no page headers or form feeds,
// ends its lines with LF and is in UTF-8; each line is built in the catalogue's characters
// first, so that columns line up however many bytes a character takes in UTF-8.
#include <cstdio>

#include "dosfiles/cp437.h"
#include "export/export_catalogue.h"

namespace discorb {

namespace {

constexpr size_t ReportWidth = 78;

std::string TimeField(int seconds) {
  if (seconds == 0) return "_____";
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

void Line(std::ostream& out, std::string_view cp437) { out << Utf8FromCp437(cp437) << '\n'; }

}  // namespace

void WriteText(Store& store, std::ostream& out) {
  ForEachCd(store, [&](int) {
    const CdRecord& cd = store.Cd;
    std::string first(cd.VariousArtists ? VariousArtistsText : cd.Artist.View());
    std::string code(cd.Code.data(), cd.Code.size());
    code.erase(code.find_last_not_of(' ') + 1);
    if (first.size() + code.size() < ReportWidth) {
      first.append(ReportWidth - first.size() - code.size(), ' ');
    }
    Line(out, first + code);
    Line(out, cd.Title.View());
    for (int t = 1; t <= store.TrackCount; ++t) {
      const TrackRecord& track = cd.Track(t);
      char number[4];
      std::snprintf(number, sizeof number, "%02d", t % 100);
      Line(out, std::string(number) + " " + TimeField(TrackSeconds(track)) + " " + track.Title.Text());
      if (cd.VariousArtists) {
        Line(out, "         By: " + (track.Artist.Length > 0 ? track.Artist.Text()
                                                              : std::string("NONE SPECIFIED")));
      }
    }
    // Every line up to the last one used, also an empty line between two used ones.
    int last = CommentLines;
    while (last > 0 && cd.CommentLine(last).Length == 0) --last;
    if (last > 0) {
      out << '\n';
      for (int j = 1; j <= last; ++j) Line(out, cd.CommentLine(j).View());
    }
    out << "\n\n";
  });
}

}  // namespace discorb
