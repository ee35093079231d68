// A CUPS destination as the printer: the default destination, or the queue named by
// DISCORB_PRINTER. Each job is one raw job (document format application/vnd.cups-raw), so
// the bytes reach the printer unchanged; its readiness comes from the queue's
// printer-state and printer-state-reasons.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/printer.h"

typedef struct _http_s http_t;

namespace discorb {

// The printer's status from a queue's attributes, as CUPS reports them: `state` is the
// printer-state (3 idle, 4 processing, 5 stopped), `reasons` the comma-separated
// printer-state-reasons.
PrinterStatus StatusFromQueueState(int state, std::string_view reasons);

class CupsPrinter : public Printer {
 public:
  // An empty `queue` means the default destination.
  explicit CupsPrinter(std::string queue) : queue_(std::move(queue)) {}
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  PrinterStatus QueryStatus() override;
  bool Write(std::string_view bytes) override;
  void EndJob() override;

 private:
  bool BeginJob();
  void CloseConnection();

  std::string queue_;
  // The job's own connection: the status queries between the pieces of a job must not
  // interleave with the document being sent.
  http_t* job_http_ = nullptr;
  std::string job_queue_;  // the queue the open job went to
  int job_id_ = 0;
  bool job_failed_ = false;
};

}  // namespace discorb
