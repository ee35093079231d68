// The CUPS printer. A job is created when its first bytes arrive: Create-Job, then one
// document sent as it is written (Send-Document, the last document of the job), finished when
// the print operation ends. The job has a connection of its own to the server, because the
// status is asked between the pieces of a job and a second request on the same connection
// would break the document in flight.
//
// Each status query asks the queue (Get-Printer-Attributes) for its state, reasons, message,
// whether it accepts jobs, its make and model and the formats it takes. Readiness follows the
// state and reasons: paper out or needed is "out of paper"; off line, stopped (a queue
// disabled with cupsdisable is stopped and "paused"), timed out, a queue that does not accept
// jobs (cupsreject), a printer that cannot be reached (the queue is busy with a job its
// backend cannot deliver; the backend says so in the message) and a destination that does
// not exist are "time-out"; any other reason with the "-error" severity is "I/O error".
// Reports and warnings do not stop printing.
//
// Text is rendered by CUPS (texttopdf for a driverless printer) at 12 characters and 7 lines
// to the inch: a report page of 60 lines of 78 characters then fits one sheet of Letter or A4
// with room to spare for the printer's margins, so that its form feed, not the filter, ends
// each printed page (a page the filter filled to the last line would be followed by an empty
// one, and a line too long for the sheet would wrap and push the page over).
#include "toolkit/cups_printer.h"

#include <sys/socket.h>

#include <array>
#include <cctype>
#include <cstdlib>

#include "dosfiles/cp437.h"

namespace discorb {
namespace {

constexpr int StateProcessing = 4;
constexpr int StateStopped = 5;
constexpr int ConnectTimeoutMs = 30000;
constexpr const char* RawFormat = "application/vnd.cups-raw";
constexpr const char* TextFormat = "text/plain";
// CUPS names a queue without a driver so; it passes every document on unchanged.
constexpr std::string_view RawQueueModel = "Local Raw Printer";

bool HasSuffix(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (size_t i = 0; i + part.size() <= text.size(); ++i) {
    size_t j = 0;
    while (j < part.size() && std::tolower(static_cast<unsigned char>(text[i + j])) ==
                                  std::tolower(static_cast<unsigned char>(part[j]))) {
      ++j;
    }
    if (j == part.size()) return true;
  }
  return false;
}

// A reason that names the queue: `before`, the name (shortened as needed) and `after`.
std::string Named(std::string_view before, std::string_view name, std::string_view after,
                  size_t limit = MaxNotReadyReasonLength) {
  const size_t fixed = before.size() + after.size();
  return std::string(before) + ShortenedName(name, limit > fixed ? limit - fixed : 0) +
         std::string(after);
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
    case PrinterStatus::Refused: return 4;
    case PrinterStatus::OutOfPaper: return 3;
    case PrinterStatus::TimeOut: return 2;
    case PrinterStatus::IoError: return 1;
    case PrinterStatus::Ready: return 0;
  }
  return 0;
}

// The reason keyword that decides the status, without its severity suffix; empty when
// none does (a stopped queue without reasons).
std::string_view DecidingReason(int state, std::string_view reasons, PrinterStatus* status) {
  PrinterStatus worst = state == StateStopped ? PrinterStatus::TimeOut : PrinterStatus::Ready;
  std::string_view deciding;
  while (!reasons.empty()) {
    const size_t comma = reasons.find(',');
    std::string_view reason = reasons.substr(0, comma);
    reasons = comma == std::string_view::npos ? std::string_view() : reasons.substr(comma + 1);
    while (!reason.empty() && reason.front() == ' ') reason.remove_prefix(1);
    const PrinterStatus verdict = StatusFromReason(reason);
    if (Severity(verdict) > Severity(worst)) {
      worst = verdict;
      deciding = HasSuffix(reason, "-error") ? reason.substr(0, reason.size() - 6) : reason;
    }
  }
  *status = worst;
  return deciding;
}

// The backends' words for a printer they cannot reach while they keep trying.
bool SaysUnreachable(std::string_view message) {
  constexpr std::array<std::string_view, 5> Phrases = {
      "may not exist or is unavailable", "not responding", "Unable to connect",
      "Unable to locate printer", "Waiting for printer to become available"};
  for (std::string_view phrase : Phrases) {
    if (message.find(phrase) != std::string_view::npos) return true;
  }
  return false;
}

// Why a printer with an I/O error stops, in words for the common faults.
std::string IoErrorReason(std::string_view name, std::string_view keyword) {
  if (keyword == "media-jam") return Named("paper is jammed in ", name, "");
  if (keyword == "door-open" || keyword == "cover-open") {
    return Named("", name, " has a cover open");
  }
  if (keyword == "toner-empty" || keyword == "marker-supply-empty") {
    return Named("", name, " is out of ink or toner");
  }
  if (keyword == "output-area-full") return Named("", name, "'s output tray is full");
  return ShortenedName(std::string(name) + " reports " + std::string(keyword),
                       MaxNotReadyReasonLength);
}

// A driverless printer (IPP Everywhere, AirPrint, the queues cups-filters makes for them)
// takes only the documents CUPS renders for it; raw data sent to it is lost, and it stays
// busy until that job is cancelled.
bool IsDriverless(const CupsQueue& queue) {
  return ContainsIgnoringCase(queue.make_and_model, "IPP Everywhere") ||
         ContainsIgnoringCase(queue.make_and_model, "driverless");
}

// The queue's name in a printer URI: characters outside the unreserved set escaped.
std::string EscapedName(std::string_view name) {
  std::string escaped;
  for (const char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
      escaped += c;
    } else {
      constexpr char Hex[] = "0123456789ABCDEF";
      escaped += '%';
      escaped += Hex[u >> 4];
      escaped += Hex[u & 15];
    }
  }
  return escaped;
}

}  // namespace

PrinterStatus StatusFromQueueState(int state, std::string_view reasons) {
  PrinterStatus status = PrinterStatus::Ready;
  (void)DecidingReason(state, reasons, &status);
  return status;
}

PrinterState StateOfQueue(const CupsQueue& queue) {
  const std::string_view name = queue.name;
  if (!queue.accepting) return {PrinterStatus::TimeOut, Named("", name, " is not accepting jobs")};
  PrinterStatus status = PrinterStatus::Ready;
  const std::string_view keyword = DecidingReason(queue.state, queue.reasons, &status);
  switch (status) {
    case PrinterStatus::OutOfPaper: return {status, Named("", name, " is out of paper")};
    case PrinterStatus::TimeOut:
      if (keyword == "offline") return {status, Named("", name, " is off line")};
      if (keyword == "timed-out") return {status, Named("", name, " does not answer")};
      return {status, Named("", name, " is paused")};  // stopped, paused, or both
    case PrinterStatus::IoError: return {status, IoErrorReason(name, keyword)};
    case PrinterStatus::Ready:
    case PrinterStatus::Refused:
      break;
  }
  if (queue.state == StateProcessing && SaysUnreachable(queue.message)) {
    return {PrinterStatus::TimeOut, Named("", name, " cannot be reached")};
  }
  return {};
}

CupsJobPlan PlanJob(const CupsQueue& queue, PrintContent content, bool raw_wanted) {
  const bool renders_text = queue.lists_text && queue.make_and_model != RawQueueModel;
  CupsJobPlan plan;
  plan.raw = content == PrintContent::Control || raw_wanted || !renders_text;
  if (plan.raw && IsDriverless(queue)) {
    if (content == PrintContent::Control) {
      plan.refusal = "A driverless printer cannot take control codes";
    } else if (raw_wanted) {
      plan.refusal = "Unset DISCORB_PRINT_RAW for a driverless printer";
    } else {
      plan.refusal = Named("", queue.name, " cannot print text", MaxRefusalReasonLength);
    }
  }
  return plan;
}

std::string PrintableUtf8(std::string_view pc_text) {
  std::string utf8;
  utf8.reserve(pc_text.size() + pc_text.size() / 8);
  for (const char c : pc_text) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if (byte == '\r' || byte == '\n' || byte == '\f' || byte == '\t') {
      utf8 += c;
    } else if (byte < 0x80 && byte >= 0x20 && byte != 0x7F) {
      utf8 += c;
    } else {
      AppendUtf8(utf8, UnicodeFromCp437(byte));
    }
  }
  return utf8;
}

CupsPrinter::~CupsPrinter() { EndJob(); }

bool CupsPrinter::LibraryLoaded() {
  if (library_state_ == 0) library_state_ = LoadCupsLibrary(library_name_, &cups_) ? 1 : -1;
  return library_state_ == 1;
}

CupsHttp* CupsPrinter::Connect() {
  return cups_.httpConnect2(cups_.cupsServer(), cups_.ippPort(), nullptr, AF_UNSPEC,
                            cups_.cupsEncryption(), 1, ConnectTimeoutMs, nullptr);
}

CupsPrinter::Lookup CupsPrinter::LookUp(CupsHttp* http, CupsQueue* queue) {
  queue->name = queue_;
  if (queue->name.empty()) {
    // The user's default (LPDEST, PRINTER, lpoptions), else the server's.
    const char* name = cups_.cupsGetDefault2(http);
    if (name == nullptr) {
      const int error = cups_.cupsLastError();
      return error == Ipp::StatusOk || error == Ipp::StatusNotFound ? Lookup::NoDefault
                                                                    : Lookup::ServerError;
    }
    queue->name = name;
  }
  CupsIpp* request = cups_.ippNewRequest(Ipp::GetPrinterAttributes);
  const std::string uri = "ipp://localhost/printers/" + EscapedName(queue->name);
  cups_.ippAddString(request, Ipp::OperationGroup, Ipp::UriTag, "printer-uri", nullptr,
                     uri.c_str());
  constexpr std::array<const char*, 6> Wanted = {
      "printer-state",           "printer-state-reasons",  "printer-state-message",
      "printer-is-accepting-jobs", "printer-make-and-model", "document-format-supported"};
  cups_.ippAddStrings(request, Ipp::OperationGroup, Ipp::KeywordTag, "requested-attributes",
                      static_cast<int>(Wanted.size()), nullptr, Wanted.data());
  CupsIpp* response = cups_.cupsDoRequest(http, request, "/");
  if (response == nullptr) return Lookup::ServerError;
  const int status = cups_.ippGetStatusCode(response);
  Lookup found = Lookup::Found;
  if (status == Ipp::StatusNotFound) {
    found = Lookup::NoSuchQueue;
  } else if (status >= Ipp::FirstErrorStatus) {
    found = Lookup::ServerError;
  } else {
    auto text = [&](const char* attribute) -> std::string {
      CupsAttribute* a = cups_.ippFindAttribute(response, attribute, Ipp::AnyTag);
      std::string all;
      for (int i = 0; a != nullptr && i < cups_.ippGetCount(a); ++i) {
        const char* value = cups_.ippGetString(a, i, nullptr);
        if (value == nullptr) continue;
        if (!all.empty()) all += ',';
        all += value;
      }
      return all;
    };
    if (CupsAttribute* a = cups_.ippFindAttribute(response, "printer-state", Ipp::AnyTag)) {
      queue->state = cups_.ippGetInteger(a, 0);
    }
    if (CupsAttribute* a =
            cups_.ippFindAttribute(response, "printer-is-accepting-jobs", Ipp::AnyTag)) {
      queue->accepting = cups_.ippGetBoolean(a, 0) != 0;
    }
    queue->reasons = text("printer-state-reasons");
    queue->message = text("printer-state-message");
    queue->make_and_model = text("printer-make-and-model");
    const std::string formats = "," + text("document-format-supported") + ",";
    queue->lists_text = formats.find(",text/plain,") != std::string::npos;
  }
  cups_.ippDelete(response);
  return found;
}

PrinterState CupsPrinter::QueryStatus(PrintContent content) {
  if (!LibraryLoaded()) {
    return {PrinterStatus::Refused, "Printing is unavailable: libcups is not installed"};
  }
  CupsHttp* http = Connect();
  if (http == nullptr) return {PrinterStatus::TimeOut, "the CUPS server is not running"};
  CupsQueue queue;
  const Lookup found = LookUp(http, &queue);
  cups_.httpClose(http);
  switch (found) {
    case Lookup::ServerError: return {PrinterStatus::TimeOut, "the CUPS server does not answer"};
    case Lookup::NoDefault: return {PrinterStatus::TimeOut, "no default printer is set"};
    case Lookup::NoSuchQueue: return {PrinterStatus::TimeOut, Named("no queue named ", queue.name, "")};
    case Lookup::Found: break;
  }
  CupsJobPlan plan = PlanJob(queue, content, raw_wanted_);
  if (!plan.refusal.empty()) return {PrinterStatus::Refused, std::move(plan.refusal)};
  return StateOfQueue(queue);
}

bool CupsPrinter::BeginJob(PrintContent content) {
  if (!LibraryLoaded()) return false;
  job_http_ = Connect();
  if (job_http_ == nullptr) return false;
  CupsQueue queue;
  if (LookUp(job_http_, &queue) != Lookup::Found) return false;
  const CupsJobPlan plan = PlanJob(queue, content, raw_wanted_);
  if (!plan.refusal.empty()) return false;
  job_queue_ = queue.name;
  job_converts_ = !plan.raw && content == PrintContent::PcText;
  std::array<CupsOption, 2> text_options = {{{const_cast<char*>("cpi"), const_cast<char*>("12")},
                                             {const_cast<char*>("lpi"), const_cast<char*>("7")}}};
  job_id_ = cups_.cupsCreateJob(job_http_, job_queue_.c_str(), "discorb",
                                plan.raw ? 0 : static_cast<int>(text_options.size()),
                                plan.raw ? nullptr : text_options.data());
  if (job_id_ == 0) return false;
  return cups_.cupsStartDocument(job_http_, job_queue_.c_str(), job_id_, "discorb",
                                 plan.raw ? RawFormat : TextFormat, 1) == Ipp::HttpContinue;
}

bool CupsPrinter::Write(std::string_view bytes, PrintContent content) {
  if (bytes.empty()) return true;
  if (!job_open_) {
    job_open_ = true;
    job_failed_ = !BeginJob(content);
  }
  if (job_failed_) return false;
  const std::string converted = job_converts_ ? PrintableUtf8(bytes) : std::string();
  const std::string_view data = job_converts_ ? std::string_view(converted) : bytes;
  if (cups_.cupsWriteRequestData(job_http_, data.data(), data.size()) != Ipp::HttpContinue) {
    job_failed_ = true;
    return false;
  }
  return true;
}

void CupsPrinter::EndJob() {
  if (!job_open_) return;
  if (!job_failed_) {
    cups_.cupsFinishDocument(job_http_, job_queue_.c_str());
  } else if (job_id_ != 0) {
    // A job that lost its document is not printed half.
    cups_.cupsCancelJob2(job_http_, job_queue_.c_str(), job_id_, 0);
  }
  CloseJobConnection();
}

void CupsPrinter::CloseJobConnection() {
  if (job_http_ != nullptr) cups_.httpClose(job_http_);
  job_http_ = nullptr;
  job_open_ = false;
  job_id_ = 0;
  job_failed_ = false;
  job_converts_ = false;
}

}  // namespace discorb
