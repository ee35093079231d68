// Printer output: the wait for a printer that is ready, and the one way text leaves the
// program for the printer or a text file, so that reports, pasted tracks, printed text
// files and control strings all end their job and their file the same way.
#pragma once

#include <string>
#include <string_view>

#include <utility>

#include "dosfiles/file_services.h"
#include "dosfiles/scoped_file.h"
#include "store/text60.h"
#include "toolkit/printer.h"
#include "toolkit/toolkit.h"

namespace discorb {

inline constexpr std::string_view PrinterNotReadyMessage =
    "Printer not ready. Press any key when fixed.";
inline constexpr std::string_view PrintingMessage = "Printing ... Press Esc to cancel.";

// Whether a file name means the printer: any name beginning with "PRN" (PRN, PRN.TXT...).
inline bool NamesPrinter(const Text60& name) { return name.View().substr(0, 3) == "PRN"; }

// Whether a DOS name names one of the catalogue's own files ("orb5.dat", "orb5ndx.dat",
// "deleted.dat" and the files the store builds beside them), in any letter case and with or
// without a leading ".\". Text output is never written into them: a report or a pasted
// block would destroy the catalogue.
bool IsCatalogueFile(std::string_view name);

// The message line while the printer is not ready, and when it refuses a job: "Printer not
// ready." with the printer's reason when it gives one.
std::string PrinterNotReadyText(std::string_view reason);
std::string PrinterRefusalText(std::string_view reason);

// How the wait for the printer ended.
enum class PrinterWait {
  Ready,    // the printer is ready for the job
  GaveUp,   // the user pressed Esc while it was not
  Refused,  // the printer cannot print the job; the user was told and pressed a key
};

// Waits until the printer is ready for a job of `content`. While it is not ready: the bell,
// the not-ready message with its reason, and a key, again and again until it is or the
// user presses Esc. A printer that refuses the job is reported once, with a key to go on.
PrinterWait WaitForPrinter(Toolkit& tk, PrintContent content);

// The text of one print operation on its way to the printer or to an open file. What goes
// to a file is gathered and written in large pieces; what goes to the printer is handed on
// at once, so that it has everything written before the next readiness check. Finish (or
// the destructor) ends the printer job or closes the file.
class TextOutput {
 public:
  static TextOutput ToPrinter(Toolkit& tk, PrintContent content) {
    return TextOutput(tk, true, ScopedFile(), content);
  }
  // Takes over the open file, which Finish closes.
  static TextOutput ToFile(Toolkit& tk, ScopedFile file) {
    return TextOutput(tk, false, std::move(file), PrintContent::PcText);
  }
  TextOutput(TextOutput&& other) noexcept;
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;
  TextOutput& operator=(TextOutput&&) = delete;
  // Unfinished, the text is ended all the same; who needs its status calls Finish.
  ~TextOutput() { static_cast<void>(Finish()); }

  bool ToPrinter() const { return to_printer_; }
  void Write(std::string_view bytes);
  // The text and a line end (carriage return, line feed).
  void WriteLine(std::string_view text);
  // Ends the job or closes the file; the first failure on the way, or 0.
  [[nodiscard]] FileStatus Finish();

 private:
  TextOutput(Toolkit& tk, bool to_printer, ScopedFile file, PrintContent content)
      : tk_(&tk), to_printer_(to_printer), file_(std::move(file)), content_(content) {}
  void Flush();

  Toolkit* tk_;
  bool to_printer_;
  ScopedFile file_;
  PrintContent content_;  // of the printer job
  bool finished_ = false;
  FileStatus failure_ = Status::Ok;
  std::string pending_;
};

}  // namespace discorb
