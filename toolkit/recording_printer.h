// A printer for tests: it keeps the bytes of each job instead of printing them, and can be
// told to answer the next status queries with a fault, so that the dialogues around a
// printer that is not ready can be driven step by step.
#pragma once

#include <string>
#include <vector>

#include "toolkit/printer.h"

namespace discorb {

class RecordingPrinter : public Printer {
 public:
  // The next `queries` status queries answer `status`; after them the printer is ready.
  void FailNext(int queries, PrinterStatus status) {
    failing_queries_ = queries;
    failure_ = status;
  }
  // From the `query`-th status query of the printer's life on (counted from 1), every
  // query answers `status`.
  void FailFrom(int query, PrinterStatus status) {
    fail_from_ = query;
    failure_from_ = status;
  }
  // Every query answers `status` until this is called again.
  void SetStatus(PrinterStatus status) { steady_ = status; }

  // The jobs ended so far, and the bytes of the one still open.
  const std::vector<std::string>& Jobs() const { return jobs_; }
  const std::string& OpenJob() const { return open_job_; }
  bool JobOpen() const { return job_open_; }
  int StatusQueries() const { return queries_; }

  PrinterStatus QueryStatus() override {
    ++queries_;
    if (failing_queries_ > 0) {
      --failing_queries_;
      return failure_;
    }
    if (fail_from_ > 0 && queries_ >= fail_from_) return failure_from_;
    return steady_;
  }
  bool Write(std::string_view bytes) override {
    if (bytes.empty()) return true;
    job_open_ = true;
    open_job_ += bytes;
    return true;
  }
  void EndJob() override {
    if (!job_open_) return;
    jobs_.push_back(open_job_);
    open_job_.clear();
    job_open_ = false;
  }

 private:
  PrinterStatus steady_ = PrinterStatus::Ready;
  PrinterStatus failure_ = PrinterStatus::TimeOut;
  int failing_queries_ = 0;
  int fail_from_ = 0;
  PrinterStatus failure_from_ = PrinterStatus::Ready;
  int queries_ = 0;
  bool job_open_ = false;
  std::string open_job_;
  std::vector<std::string> jobs_;
};

}  // namespace discorb
