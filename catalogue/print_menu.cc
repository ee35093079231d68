// The print menu: the list and full catalogue reports, viewing and printing a text file, and
// a control string for the printer. The first report item names the order of the index,
// which is the order of the report, so its text is chosen each time the menu opens. After a
// report or a printed file the main menu comes back; after viewing a file or sending a
// control string, the print menu.
#include "catalogue/print_menu.h"

#include "catalogue/reports.h"
#include "toolkit/field_editors.h"
#include "toolkit/menu_screen.h"
#include "toolkit/messages.h"
#include "toolkit/printer_output.h"
#include "toolkit/text_viewer.h"

namespace discorb {
namespace {

constexpr std::string_view PrintMenuTitle = " Print Menu ";
constexpr int ControlRow = 20;

// The menu's items and what each does; an action's true brings the main menu back. The
// list report's label names the order of the index, which is the report's order.
MenuTable<Catalogue> PrintMenuTable(bool sorted_by_artist) {
  return {{
      {" Return to Main Menu", [](Catalogue&) { return true; }},
      {sorted_by_artist ? " Artist & Title List" : " Title & Artist List",
       [](Catalogue& c) { return PrintCatalogueReport(c, false); }},
      {" Full Cd Catalogue  ", [](Catalogue& c) { return PrintCatalogueReport(c, true); }},
      {" View Text File     ", [](Catalogue& c) { ViewTextFileItem(c); return false; }},
      {" Print Text File    ", [](Catalogue& c) { PrintTextFile(c); return true; }},
      {" Printer Control    ", [](Catalogue& c) { PrinterControl(c); return false; }},
  }};
}

}  // namespace

void ViewTextFileItem(Catalogue& c) {
  Text60& name = c.ed.TextFileName;
  if (PromptForText(c.tk, "Enter name of text File to view", name, DefaultTextFileName)) {
    ViewTextFile(c.tk, name.View());
  }
}

void PrinterControl(Catalogue& c) {
  Toolkit& tk = c.tk;
  Text60& text = c.ed.EditBuffer;
  ShowMessage(tk, "Enter the string to send to the printer, you may use Alt key and number pad.");
  ClearTextRow(tk, ControlRow);
  ClearText(text);
  if (EditCodesField(tk, text, ControlRow, 10, 69).accepted && AskYesNo(tk, "Send string")) {
    // A printer that cannot take control codes has said so already.
    const PrinterWait wait = WaitForPrinter(tk, PrintContent::Control);
    if (wait == PrinterWait::GaveUp) {
      ShowMessage(tk, "String not sent due to printer error, press any key to continue.");
      WaitForKey(tk);
    } else if (wait == PrinterWait::Ready) {
      TextOutput out = TextOutput::ToPrinter(tk, PrintContent::Control);
      out.Write(text.View());
    }
  }
  ClearWorkArea(tk);
}

void PrintMenu(Catalogue& c) {
  // The table is made anew each time round: a report may follow a change of the order.
  while (!RunMenuChoice(c.tk, PrintMenuTitle, PrintMenuTable(c.store.Index.SortedByArtist),
                        c.print_selection, c)) {
  }
}

}  // namespace discorb
