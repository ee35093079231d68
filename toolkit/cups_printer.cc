// The CUPS printer. A job is created when its first bytes arrive: Create-Job, then one
// document sent as it is written (Send-Document with the raw format, the last document of
// the job), finished when the print operation ends. The job has a connection of its own to
// the server, because the status is asked between the pieces of a job and a second request
// on the same connection would break the document in flight.
//
// Readiness follows the queue's state and reasons: paper out or needed is "out of paper";
// off line, stopped (a queue disabled with cupsdisable is stopped and "paused"), timed out
// and a destination that does not exist or cannot be reached are "time-out"; any other
// reason with the "-error" severity is "I/O error". Reports and warnings do not stop
// printing.
#include "toolkit/cups_printer.h"

#include <cups/cups.h>

#include <cstdlib>

namespace discorb {
namespace {

constexpr int StateStopped = 5;
constexpr int ConnectTimeoutMs = 30000;

bool HasSuffix(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// One reason keyword's verdict; Ready when it does not stop printing.
PrinterStatus StatusFromReason(std::string_view reason) {
  if (HasSuffix(reason, "-report") || HasSuffix(reason, "-warning")) return PrinterStatus::Ready;
  const bool error = HasSuffix(reason, "-error");
  std::string_view base = error ? reason.substr(0, reason.size() - 6) : reason;
  if (base == "media-empty" || base == "media-needed") return PrinterStatus::OutOfPaper;
  if (base == "offline" || base == "paused" || base == "stopped" || base == "timed-out") {
    return PrinterStatus::TimeOut;
  }
  return error ? PrinterStatus::IoError : PrinterStatus::Ready;
}

// The worst condition wins: paper out over time-out over I/O error, as the message the
// user most needs to act on.
int Severity(PrinterStatus status) {
  switch (status) {
    case PrinterStatus::OutOfPaper: return 3;
    case PrinterStatus::TimeOut: return 2;
    case PrinterStatus::IoError: return 1;
    case PrinterStatus::Ready: return 0;
  }
  return 0;
}

http_t* ConnectToServer() {
  return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                      ConnectTimeoutMs, nullptr);
}

}  // namespace

PrinterStatus StatusFromQueueState(int state, std::string_view reasons) {
  PrinterStatus worst = state == StateStopped ? PrinterStatus::TimeOut : PrinterStatus::Ready;
  while (!reasons.empty()) {
    const size_t comma = reasons.find(',');
    std::string_view reason = reasons.substr(0, comma);
    reasons = comma == std::string_view::npos ? std::string_view() : reasons.substr(comma + 1);
    while (!reason.empty() && reason.front() == ' ') reason.remove_prefix(1);
    const PrinterStatus status = StatusFromReason(reason);
    if (Severity(status) > Severity(worst)) worst = status;
  }
  return worst;
}

CupsPrinter::~CupsPrinter() { EndJob(); }

PrinterStatus CupsPrinter::QueryStatus() {
  http_t* http = ConnectToServer();
  if (http == nullptr) return PrinterStatus::TimeOut;
  cups_dest_t* dest = cupsGetNamedDest(http, queue_.empty() ? nullptr : queue_.c_str(), nullptr);
  PrinterStatus status = PrinterStatus::TimeOut;
  if (dest != nullptr) {
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* reasons =
        cupsGetOption("printer-state-reasons", dest->num_options, dest->options);
    status = StatusFromQueueState(state != nullptr ? std::atoi(state) : 0,
                                  reasons != nullptr ? reasons : "");
    cupsFreeDests(1, dest);
  }
  httpClose(http);
  return status;
}

bool CupsPrinter::BeginJob() {
  job_failed_ = true;
  job_http_ = ConnectToServer();
  if (job_http_ == nullptr) return false;
  job_queue_ = queue_;
  if (job_queue_.empty()) {
    const char* name = cupsGetDefault2(job_http_);
    if (name == nullptr) return false;
    job_queue_ = name;
  }
  job_id_ = cupsCreateJob(job_http_, job_queue_.c_str(), "discorb", 0, nullptr);
  if (job_id_ == 0) return false;
  if (cupsStartDocument(job_http_, job_queue_.c_str(), job_id_, "discorb", CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    return false;
  }
  job_failed_ = false;
  return true;
}

bool CupsPrinter::Write(std::string_view bytes) {
  if (bytes.empty()) return true;
  if (job_http_ == nullptr && !BeginJob()) return false;
  if (job_failed_) return false;
  if (cupsWriteRequestData(job_http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
    job_failed_ = true;
    return false;
  }
  return true;
}

void CupsPrinter::EndJob() {
  if (job_http_ == nullptr) return;
  if (!job_failed_) {
    cupsFinishDocument(job_http_, job_queue_.c_str());
  } else if (job_id_ != 0) {
    // A job that lost its document is not printed half.
    cupsCancelJob2(job_http_, job_queue_.c_str(), job_id_, 0);
  }
  CloseConnection();
}

void CupsPrinter::CloseConnection() {
  httpClose(job_http_);
  job_http_ = nullptr;
  job_id_ = 0;
  job_failed_ = false;
}

}  // namespace discorb
