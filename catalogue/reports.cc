// The catalogue reports. The list report has one line per CD: the sort key (artist or title,
// as the index is ordered) and the other field, each padded to 38 characters. The full
// report gives each CD its artist and code, title, tracks (on a compilation each with its
// artist) and comments; an entry that runs over a page goes on after the next header with
// its title and " (CONT.)". An entry never starts with fewer than six lines left on a page.
//
// The output is the printer when the name begins with "PRN", otherwise a file created for
// the report. A file that cannot be created is reported and nothing at all is written; nor
// is a report ever written over one of the catalogue's own files. The
// printer's readiness is asked before the first header and before every CD; giving up there
// ends the report.
#include "catalogue/reports.h"

#include <optional>
#include <string>
#include <utility>

#include "cdedit/paste_tracks.h"
#include "toolkit/field_editors.h"
#include "toolkit/messages.h"
#include "toolkit/text_utils.h"

namespace discorb {
namespace {

constexpr int ListFieldWidth = 38;
constexpr int ReportWidth = 78;
constexpr std::string_view ReportTitle = "COMPACT DISC CATALOGUE";
constexpr std::string_view ContinuedText = " (CONT.)";
constexpr char FormFeed = '\x0C';

std::string Padded(std::string_view text, size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

void WriteLine(Report& report, std::string_view text) {
  if (!report.GaveUp) report.out.WriteLine(text);
}

void WriteListLine(Catalogue& c, Report& report) {
  const CdRecord& cd = c.store.Cd;
  const bool by_artist = c.store.Index.SortedByArtist;
  const std::string artist = Padded(cd.Artist.View(), ListFieldWidth);
  const std::string title = Padded(cd.Title.View(), ListFieldWidth);
  WriteLine(report, (by_artist ? artist : title) + " " + (by_artist ? title : artist) + " ");
}

// The artist from column 1 and the code without its trailing blanks ending in column 78.
std::string EntryFirstLine(const CdRecord& cd) {
  std::string code(cd.Code.begin(), cd.Code.end());
  code.erase(code.find_last_not_of(' ') + 1);
  std::string line = Padded(cd.Artist.View(), ReportWidth);
  line.replace(ReportWidth - code.size(), code.size(), code);
  return line;
}

// After a page break inside an entry: the header, then the title and " (CONT.)".
void ContinueEntry(Catalogue& c, Report& report) {
  PrintPageHeader(c, report);
  WriteLine(report, c.store.Cd.Title.Text() + std::string(ContinuedText));
  ++report.ReportLine;
}

// Opens the output the user named; none when the user backed out or the file could not be
// created (which is reported).
std::optional<TextOutput> OpenReportOutput(Catalogue& c) {
  Toolkit& tk = c.tk;
  const std::string name = c.OutputFileName.Text();
  c.OutputToPrinter = NamesPrinter(c.OutputFileName);
  if (c.OutputToPrinter) {
    ShowMessage(tk, "Please align paper to top of form and press a key when ready.");
    if (WaitForKey(tk) == Key::Esc) return std::nullopt;
    return TextOutput::ToPrinter(tk, PrintContent::PcText);
  }
  ScopedFile file;
  const FileStatus created = IsCatalogueFile(name)
                                 ? Status::AccessDenied
                                 : CreateFile(tk.files, name, FileAttributes{}, &file);
  if (!ReportFileError(tk, created, name)) return std::nullopt;
  ShowMessage(tk, "Writing text to " + name);
  return TextOutput::ToFile(tk, std::move(file));
}

}  // namespace

void PrintPageHeader(Catalogue& c, Report& report) {
  if (report.GaveUp) return;
  if (c.OutputToPrinter && WaitForPrinter(c.tk, PrintContent::PcText) != PrinterWait::Ready) {
    report.GaveUp = true;
    return;
  }
  std::string title(28, ' ');
  title += ReportTitle;
  title.append(28, ' ');
  const std::string number = NumberImage(report.ReportPage);
  title.replace(ReportWidth - number.size(), number.size(), number);
  report.out.WriteLine("");
  report.out.WriteLine(title);
  report.out.WriteLine("");
  report.ReportLine = 3;
}

bool BreakPageIfNeeded(Report& report, int lines) {
  if (report.ReportLine <= LinesPerPage - lines) return false;
  if (!report.GaveUp) report.out.Write(std::string_view(&FormFeed, 1));
  ++report.ReportPage;
  return true;
}

void PrintCdEntry(Catalogue& c, Report& report) {
  const CdRecord& cd = c.store.Cd;
  if (BreakPageIfNeeded(report, 6)) PrintPageHeader(c, report);
  report.ReportLine += 2;
  WriteLine(report, EntryFirstLine(cd));
  WriteLine(report, cd.Title.View());
  for (int t = 1; t <= c.store.TrackCount; ++t) {
    ++report.ReportLine;
    WriteLine(report, FormatTrackLine(c.ed, t));
    if (cd.VariousArtists) {
      ++report.ReportLine;
      WriteLine(report, TrackArtistLine(cd.Track(t)));
    }
    if (BreakPageIfNeeded(report, 2)) ContinueEntry(c, report);
  }
  const int comments = c.store.CommentLineCount;
  if (comments > 0) {
    if (BreakPageIfNeeded(report, comments + 1)) ContinueEntry(c, report);
    report.ReportLine += static_cast<int16_t>(comments + 1);
    WriteLine(report, "");
    for (int line = 1; line <= comments; ++line) WriteLine(report, cd.CommentLine(line).View());
  }
  if (BreakPageIfNeeded(report, 6)) {
    PrintPageHeader(c, report);
  } else {
    report.ReportLine += 2;
    WriteLine(report, "");
    WriteLine(report, "");
  }
}

bool PrintCatalogueReport(Catalogue& c, bool full) {
  Toolkit& tk = c.tk;
  Store& store = c.store;
  if (IndexIsEmpty(store)) return true;
  ClearText(c.OutputFileName);
  if (!PromptForText(tk, "Enter name of output file or device", c.OutputFileName, "PRN")) {
    return false;
  }
  std::optional<TextOutput> out = OpenReportOutput(c);
  if (!out) return true;
  Report report(std::move(*out));
  PrintPageHeader(c, report);
  for (int i = 1; i <= store.Index.IndexCount && !report.GaveUp; ++i) {
    // Giving up at the printer (Esc) has set GaveUp already.
    if (CancelRequested(tk)) break;
    ReadCdRecord(store, store.DataFileHandle, store.Index.Position(i));
    if (store.Cd.VariousArtists) store.Cd.Artist = Text60::From(VariousArtistsText);
    if (c.OutputToPrinter && WaitForPrinter(tk, PrintContent::PcText) != PrinterWait::Ready) {
      break;
    }
    if (full) {
      PrintCdEntry(c, report);
    } else {
      ++report.ReportLine;
      WriteListLine(c, report);
      if (BreakPageIfNeeded(report, 1)) PrintPageHeader(c, report);
    }
  }
  const FileStatus result = report.out.Finish();
  if (!c.OutputToPrinter && result != Status::Ok) {
    // A report cut short by a full disk is not passed over in silence, nor left behind to
    // pass for the whole report. The file was made for this report (whatever stood under
    // its name was emptied then), so nothing else goes with it.
    (void)DeleteFile(tk.files, c.OutputFileName.View());
    (void)ReportFileError(tk, result, c.OutputFileName.View());
  }
  return true;
}

}  // namespace discorb
