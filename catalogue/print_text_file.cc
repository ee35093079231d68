// Printing a text file: the file is sent to the printer as it is, 512 bytes at a time, with
// the printer's readiness asked before each block; afterwards the user may delete it (a
// file of pasted tracks, say, once it is on paper), unless it never reached the printer. A file is UTF-8 text when all of it is
// well-formed UTF-8 (a file made on Linux), otherwise text in the PC character set (pasted
// tracks, a file from a DOS disk); a first reading of the file tells which, so that the
// printer renders its letters right.
#include <array>
#include <string>

#include "catalogue/print_menu.h"
#include "dosfiles/cp437.h"
#include "toolkit/field_editors.h"
#include "toolkit/messages.h"
#include "toolkit/printer_output.h"

namespace discorb {
namespace {

constexpr size_t PrintBlockSize = 512;
constexpr size_t CheckBlockSize = 16384;

// The length of the part of `bytes` that ends with a whole UTF-8 sequence: a sequence begun
// in the last three bytes and not finished there waits for the next piece of the file.
size_t WholeSequences(std::string_view bytes) {
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const uint8_t byte = static_cast<uint8_t>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

// What the file holds, read from its start to its end; the file is left at its start.
PrintContent FileContent(FileServices& files, FileHandle handle) {
  std::string piece;
  std::array<char, CheckBlockSize> block;
  size_t got = 0;
  bool utf8 = true;
  do {
    if (ReadFile(files, handle, block.data(), block.size(), &got) != Status::Ok) break;
    piece.append(block.data(), got);
    const size_t whole = got == block.size() ? WholeSequences(piece) : piece.size();
    utf8 = IsUtf8(std::string_view(piece).substr(0, whole));
    piece.erase(0, whole);
  } while (utf8 && got == block.size());
  int64_t start = 0;
  (void)SeekFile(files, handle, 0, 0, &start);
  return utf8 ? PrintContent::Utf8Text : PrintContent::PcText;
}

// Sends the file to the printer; false when it did not reach the printer: printing is
// unavailable or refused, or the printer did not take the bytes sent (its connection was
// lost). Stopped by the user, with Esc or at the not-ready message, it has gone as far as
// the user let it.
bool SendFile(Toolkit& tk, FileHandle handle) {
  const PrintContent content = FileContent(tk.files, handle);
  TextOutput out = TextOutput::ToPrinter(tk, content);
  std::array<char, PrintBlockSize> block;
  size_t got = 0;
  do {
    if (CancelRequested(tk)) break;
    if (ReadFile(tk.files, handle, block.data(), block.size(), &got) != Status::Ok) break;
    const PrinterWait wait = WaitForPrinter(tk, content);
    if (wait == PrinterWait::Refused) return false;
    if (wait == PrinterWait::GaveUp) break;
    out.Write(std::string_view(block.data(), got));
  } while (got == PrintBlockSize);
  return out.Finish() == Status::Ok;  // write errors on the printer are not reported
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
  const bool sent = SendFile(tk, file);
  (void)file.Close();  // opened for reading only: nothing to lose
  // A file that never reached the printer is kept. The catalogue's own files may be printed
  // but are never offered for deletion: the data file is open and locked for the whole run,
  // and deleting it would lose the catalogue.
  if (!sent || IsCatalogueFile(name.View())) return;
  if (AskYesNo(tk, "Delete " + name.Text())) {
    (void)ReportFileError(tk, DeleteFile(tk.files, name.View()), name.View());
  }
}

}  // namespace discorb
