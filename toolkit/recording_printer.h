// A printer for tests: it keeps the bytes of each job, and what the job held, instead of
// printing them, and can be told to answer the next status queries with a fault (and a
// reason), to refuse jobs of one kind, or to take no bytes at all, so that the dialogues
// around a printer that is not ready can be driven step by step.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "toolkit/printer.h"

namespace discorb {

class RecordingPrinter : public Printer {
 public:
  // The next `queries` status queries answer `status`; after them the printer is ready.
  void FailNext(int queries, PrinterStatus status, std::string reason = {}) {
    failing_queries_ = queries;
    failure_ = {status, std::move(reason)};
  }
  // From the `query`-th status query of the printer's life on (counted from 1), every
  // query answers `status`.
  void FailFrom(int query, PrinterStatus status) {
    fail_from_ = query;
    failure_from_ = {status, {}};
  }
  // Every query answers `status` until this is called again.
  void SetStatus(PrinterStatus status, std::string reason = {}) {
    steady_ = {status, std::move(reason)};
  }
  // Jobs of `content` are refused, for `reason`.
  void Refuse(PrintContent content, std::string reason) {
    refused_ = content;
    refusing_ = true;
    refusal_ = std::move(reason);
  }

  // From now on no bytes reach the printer (its connection is lost): every Write fails.
  void FailWrites() { writes_fail_ = true; }

  // The jobs ended so far, what each held, and the bytes of the one still open.
  const std::vector<std::string>& Jobs() const { return jobs_; }
  const std::vector<PrintContent>& JobContents() const { return contents_; }
  const std::string& OpenJob() const { return open_job_; }
  bool JobOpen() const { return job_open_; }
  int StatusQueries() const { return queries_; }

  PrinterState QueryStatus(PrintContent content) override {
    ++queries_;
    if (refusing_ && content == refused_) return {PrinterStatus::Refused, refusal_};
    if (failing_queries_ > 0) {
      --failing_queries_;
      return failure_;
    }
    if (fail_from_ > 0 && queries_ >= fail_from_) return failure_from_;
    return steady_;
  }
  bool Write(std::string_view bytes, PrintContent content) override {
    if (bytes.empty()) return true;
    if (writes_fail_) return false;
    if (!job_open_) open_content_ = content;
    job_open_ = true;
    open_job_ += bytes;
    return true;
  }
  void EndJob() override {
    if (!job_open_) return;
    jobs_.push_back(open_job_);
    contents_.push_back(open_content_);
    open_job_.clear();
    job_open_ = false;
  }

 private:
  PrinterState steady_;
  PrinterState failure_{PrinterStatus::TimeOut, {}};
  int failing_queries_ = 0;
  int fail_from_ = 0;
  PrinterState failure_from_;
  bool writes_fail_ = false;
  bool refusing_ = false;
  PrintContent refused_ = PrintContent::Control;
  std::string refusal_;
  int queries_ = 0;
  bool job_open_ = false;
  PrintContent open_content_ = PrintContent::PcText;
  std::string open_job_;
  std::vector<std::string> jobs_;
  std::vector<PrintContent> contents_;
};

}  // namespace discorb
