// Colour schemes, the centred heading writer and the start-up of the toolkit ("-l").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/toolkit.h"

namespace discorb {

// Fills the scheme table, allocates the viewer block and finds the installed manual; returns
// the read-only switch: true when the first argument is exactly "-l" (`arguments` excludes
// argv[0]). The program makes it the store's ReadOnlyMode.
bool InitDialogueToolkit(Toolkit& tk, const std::vector<std::string>& arguments);
// A number outside 1..4 becomes 1; the six roles are loaded from that scheme.
void SelectColourScheme(Toolkit& tk, int16_t& scheme_number);
void WriteCentred(Toolkit& tk, int row, std::string_view text);

// The column from which a text of `length` characters is centred on an 80-column row:
// (80 - length) div 2, never left of column 0.
int CentredColumn(size_t length);

// The user manual, shown with F1 from every menu.
inline constexpr std::string_view ManualFileName = "orbb.doc";

}  // namespace discorb
