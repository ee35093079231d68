// The print menu's items beside the reports (reports.h): viewing and printing a text file,
// and sending a control string to the printer.
#pragma once

#include <string_view>

#include "catalogue/catalogue.h"

namespace discorb {

// Offered for the text file while none has been named in this run.
inline constexpr std::string_view DefaultTextFileName = "TRACKS.TXT";

void PrintTextFile(Catalogue& c);  // print_text_file.cc
void ViewTextFileItem(Catalogue& c);
void PrinterControl(Catalogue& c);

}  // namespace discorb
