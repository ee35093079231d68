// A CUPS destination as the printer: the default destination, or the queue named by
// DISCORB_PRINTER. Text goes to the queue as text/plain in UTF-8, which the printing system
// renders for whatever printer the queue drives (a driverless printer takes PDF or raster,
// never plain text); control codes, every job when raw printing is asked for, and every job
// for a raw queue (one that passes data on unchanged, to a printer that wants the PC
// character set) go as raw bytes. The printer's readiness, and why it is not ready, come from
// the queue's state, reasons and message. libcups is loaded when the first print operation
// asks for the printer (cups_library.h).
#pragma once

#include <string>
#include <string_view>

#include "toolkit/cups_library.h"
#include "toolkit/printer.h"

namespace discorb {

// The printer's status from a queue's printer-state (3 idle, 4 processing, 5 stopped) and
// its comma-separated printer-state-reasons.
PrinterStatus StatusFromQueueState(int state, std::string_view reasons);

// What a queue says of itself: the attributes the printer asks of it.
struct CupsQueue {
  std::string name;
  int state = 3;               // printer-state
  std::string reasons;         // printer-state-reasons, comma separated
  std::string message;         // printer-state-message
  bool accepting = true;       // printer-is-accepting-jobs
  std::string make_and_model;  // printer-make-and-model
  bool lists_text = false;     // text/plain is among its document-format-supported
};

// The state of a queue as the program's printer: ready, or not with the reason in words.
PrinterState StateOfQueue(const CupsQueue& queue);

// How a job of `content` goes to a queue: raw or as text, or not at all (the reason).
struct CupsJobPlan {
  bool raw = false;
  std::string refusal;  // not empty: the job cannot go to this queue
};
CupsJobPlan PlanJob(const CupsQueue& queue, PrintContent content, bool raw_wanted);

// Text in the PC character set as UTF-8 for printing: line ends, tabs and form feeds stay
// what they are; other control bytes print as their PC glyphs.
std::string PrintableUtf8(std::string_view pc_text);

class CupsPrinter : public Printer {
 public:
  // An empty `queue` means the default destination. `raw_wanted` sends every job raw.
  // `library` is the soname of libcups (another only in tests).
  CupsPrinter(std::string queue, bool raw_wanted, std::string library = CupsLibraryName)
      : queue_(std::move(queue)), raw_wanted_(raw_wanted), library_name_(std::move(library)) {}
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  PrinterState QueryStatus(PrintContent content) override;
  bool Write(std::string_view bytes, PrintContent content) override;
  void EndJob() override;

  bool RawWanted() const { return raw_wanted_; }
  const std::string& QueueName() const { return queue_; }

 private:
  enum class Lookup { Found, ServerError, NoDefault, NoSuchQueue };

  bool LibraryLoaded();
  CupsHttp* Connect();
  Lookup LookUp(CupsHttp* http, CupsQueue* queue);
  bool BeginJob(PrintContent content);
  void CloseJobConnection();

  std::string queue_;
  bool raw_wanted_;
  std::string library_name_;
  int library_state_ = 0;  // 0 not tried yet, 1 loaded, -1 missing
  CupsLibrary cups_{};

  // The job's own connection: the status queries between the pieces of a job must not
  // interleave with the document being sent.
  bool job_open_ = false;  // from the first bytes of a job (even one that failed) to EndJob
  CupsHttp* job_http_ = nullptr;
  std::string job_queue_;  // the queue the open job went to
  int job_id_ = 0;
  bool job_failed_ = false;
  bool job_converts_ = false;  // PC text going out as UTF-8
};

}  // namespace discorb
