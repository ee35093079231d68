// Printing a text file: the file is sent to the printer as it is, 512 bytes at a time, with
// the printer's readiness asked before each block; afterwards the user may delete it (a
// file of pasted tracks, say, once it is on paper).
#include <array>
#include <string>

#include "catalogue/print_menu.h"
#include "toolkit/field_editors.h"
#include "toolkit/messages.h"
#include "toolkit/printer_output.h"

namespace discorb {
namespace {

constexpr size_t PrintBlockSize = 512;

void SendFile(Toolkit& tk, FileHandle handle) {
  TextOutput out = TextOutput::ToPrinter(tk);
  std::array<char, PrintBlockSize> block;
  size_t got = 0;
  do {
    if (CancelRequested(tk)) break;
    if (ReadFile(tk.files, handle, block.data(), block.size(), &got) != Status::Ok) break;
    if (WaitForPrinter(tk)) break;
    out.Write(std::string_view(block.data(), got));
  } while (got == PrintBlockSize);
  (void)out.Finish();  // write errors on the printer are not reported
}

}  // namespace

void PrintTextFile(Catalogue& c) {
  Toolkit& tk = c.tk;
  Text60& name = c.ed.TextFileName;
  ScopedFile file;
  for (;;) {
    if (!PromptForText(tk, "Enter name of text File to print", name, DefaultTextFileName)) return;
    // Printing only reads the file.
    if (ReportFileError(tk, OpenFile(tk.files, name.View(), ReadOnlyAccess, &file), name.View())) break;
  }
  ShowMessage(tk, "Ensure paper is in position and press any key when ready.");
  WaitForKey(tk);
  SendFile(tk, file);
  (void)file.Close();  // opened for reading only: nothing to lose
  // The catalogue's own files may be printed but are never offered for deletion: the data
  // file is open and locked for the whole run, and deleting it would lose the catalogue.
  if (IsCatalogueFile(name.View())) return;
  if (AskYesNo(tk, "Delete " + name.Text())) {
    (void)ReportFileError(tk, DeleteFile(tk.files, name.View()), name.View());
  }
}

}  // namespace discorb
