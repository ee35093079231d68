// Printer output. Readiness is asked of the printer (printer.h) before each piece of output;
// while it is not ready the user is told and may give up with Esc.
//
// Text for a file is gathered into pieces of a few kilobytes before it is written: a report
// of a whole catalogue is tens of thousands of short lines, and one write per line would
// cost far more than the report itself. A write that fails is remembered (the first status)
// and the rest of the text is dropped, so that a file is never written with a hole in it.
#include "toolkit/printer_output.h"

#include <cctype>
#include <utility>

#include "toolkit/messages.h"
#include "store/file_names.h"
#include "toolkit/printer.h"

namespace discorb {
namespace {

constexpr size_t FilePieceSize = 16384;

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsCatalogueFile(std::string_view name) {
  while (name.size() >= 2 && name[0] == '.' && (name[1] == '\\' || name[1] == '/')) {
    name.remove_prefix(2);
  }
  for (std::string_view own : {DataFileName, IndexFileName, DeletedFileName, TemporaryIndexName,
                               DataBackupName, IndexBackupName, NewDataFileName,
                               NewIndexFileName, OptimizeMarkerName}) {
    if (SameName(name, own)) return true;
  }
  return false;
}

std::string PrinterNotReadyText(std::string_view reason) {
  if (reason.empty()) return std::string(PrinterNotReadyMessage);
  return "Printer not ready: " + std::string(reason.substr(0, MaxNotReadyReasonLength)) +
         ". Press any key when fixed.";
}

std::string PrinterRefusalText(std::string_view reason) {
  if (reason.empty()) reason = "The printer cannot print this";
  return std::string(reason.substr(0, MaxRefusalReasonLength)) + ", press any key to continue.";
}

PrinterWait WaitForPrinter(Toolkit& tk, PrintContent content) {
  for (;;) {
    const PrinterState state = tk.printer->QueryStatus(content);
    if (state.status == PrinterStatus::Ready) {
      ShowMessage(tk, PrintingMessage);
      return PrinterWait::Ready;
    }
    Beep(tk);
    if (state.status == PrinterStatus::Refused) {
      ShowMessage(tk, PrinterRefusalText(state.reason));
      WaitForKey(tk);
      return PrinterWait::Refused;
    }
    ShowMessage(tk, PrinterNotReadyText(state.reason));
    if (WaitForKey(tk) == Key::Esc) return PrinterWait::GaveUp;
  }
}

TextOutput::TextOutput(TextOutput&& other) noexcept
    : tk_(other.tk_),
      to_printer_(other.to_printer_),
      file_(std::move(other.file_)),
      content_(other.content_),
      finished_(other.finished_),
      failure_(other.failure_),
      pending_(std::move(other.pending_)) {
  other.finished_ = true;
}

void TextOutput::Write(std::string_view bytes) {
  if (finished_ || bytes.empty()) return;
  if (to_printer_) {
    if (!tk_->printer->Write(bytes, content_) && failure_ == Status::Ok) {
      failure_ = Status::OtherError;
    }
    return;
  }
  if (failure_ != Status::Ok) return;
  pending_ += bytes;
  if (pending_.size() >= FilePieceSize) Flush();
}

void TextOutput::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextOutput::Flush() {
  if (pending_.empty()) return;
  size_t done = 0;
  const FileStatus status = WriteFile(tk_->files, file_, pending_.data(), pending_.size(), &done);
  if (status != Status::Ok && failure_ == Status::Ok) failure_ = status;
  pending_.clear();
}

FileStatus TextOutput::Finish() {
  if (finished_) return failure_;
  finished_ = true;
  if (to_printer_) {
    tk_->printer->EndJob();
    return failure_;
  }
  if (failure_ == Status::Ok) Flush();
  const FileStatus closed = file_.Close();
  if (failure_ == Status::Ok) failure_ = closed;
  return failure_;
}

}  // namespace discorb
