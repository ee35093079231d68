// The catalogue reports (reports.cc): the list of CDs by artist or title, and the full
// catalogue with tracks and comments, on the printer or into a file. Pages are 60 lines,
// each beginning with a header and separated by a form feed.
#pragma once

#include <cstdint>

#include "catalogue/catalogue.h"
#include "toolkit/printer_output.h"

namespace discorb {

constexpr int LinesPerPage = 60;

// One report under way.
struct Report {
  explicit Report(TextOutput output) : out(std::move(output)) {}
  TextOutput out;
  int16_t ReportLine = 0;  // lines used on the current page
  int16_t ReportPage = 1;
  bool GaveUp = false;  // the user gave up waiting for the printer: nothing more is written
};

// The page header (an empty line, the title line with the page number ending in column 78,
// an empty line); on the printer only once it is ready.
void PrintPageHeader(Catalogue& c, Report& report);
// A form feed and the next page number when fewer than `lines` lines are left on the page.
bool BreakPageIfNeeded(Report& report, int lines);
// The full catalogue entry of the current CD.
void PrintCdEntry(Catalogue& c, Report& report);
// Print menu items 2 and 3. False when the output prompt was left with Esc (the print menu
// is shown again then).
bool PrintCatalogueReport(Catalogue& c, bool full);

}  // namespace discorb
