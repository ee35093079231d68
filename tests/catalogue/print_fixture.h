// A started program with a catalogue written from plain descriptions, a recording printer,
// and the pieces of the expected report text (headers, list lines, track lines) written out
// from what the reports must look like rather than from the program's own code.
#pragma once

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "tests/catalogue/catalogue_fixture.h"
#include "toolkit/recording_printer.h"

namespace discorb {

class PrintTestSession : public CatalogueSession {
 public:
  RecordingPrinter& printer() { return f.program.printer; }
  Catalogue& catalogue() { return f.program.catalogue; }
  std::string Row(int row) { return f.Row(row); }
  bool MessageShows(std::string_view text) { return Row(24).find(text) != std::string::npos; }

  // The CDs, in index order; `by_artist` says how the index is ordered.
  void Write(const std::vector<CdBytes>& cds, bool by_artist = true) {
    WriteCatalogue(cds);
    if (!by_artist) {
      std::string index = f.fs.Contents("orb5ndx.dat");
      const int count = -static_cast<int>(cds.size());
      index[5] = static_cast<char>(count & 0xFF);
      index[6] = static_cast<char>((count >> 8) & 0xFF);
      f.fs.AddFile("orb5ndx.dat", index);
    }
    Start();
  }

  // "\r\n", the 78-character title line with the page number ending in column 78, "\r\n\r\n".
  static std::string Header(int page) {
    std::string line = std::string(28, ' ') + "COMPACT DISC CATALOGUE" + std::string(28, ' ');
    const std::string number = std::to_string(page);
    line.replace(78 - number.size(), number.size(), number);
    return "\r\n" + line + "\r\n\r\n";
  }
  static std::string Pad(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
  }
  static std::string Line(const std::string& text) { return text + "\r\n"; }
  // A track line as the CD screen shows it: number, time, title.
  static std::string TrackLine(int number, int seconds, const std::string& title) {
    auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return Line(two(number) + " " + two(seconds / 60) + ":" + two(seconds % 60) + " " + title);
  }
};

class PrintTest : public ::testing::Test, public PrintTestSession {};

}  // namespace discorb
