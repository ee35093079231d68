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

MenuItems PrintMenuItems(bool sorted_by_artist) {
  return {" Return to Main Menu",
          sorted_by_artist ? " Artist & Title List" : " Title & Artist List",
          " Full Cd Catalogue  ",
          " View Text File     ",
          " Print Text File    ",
          " Printer Control    "};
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
  if (EditField(tk, text, ControlRow, 10, 69, true).accepted && AskYesNo(tk, "Send string")) {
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
  for (;;) {
    const MenuItems items = PrintMenuItems(c.store.Index.SortedByArtist);
    MenuScreen(c.tk, PrintMenuTitle, items, c.print_selection);
    switch (c.print_selection) {
      case 2:
      case 3:
        if (PrintCatalogueReport(c, c.print_selection == 3)) return;
        break;
      case 4:
        ViewTextFileItem(c);
        break;
      case 5:
        PrintTextFile(c);
        return;
      case 6:
        PrinterControl(c);
        break;
      default:
        return;
    }
  }
}

}  // namespace discorb
