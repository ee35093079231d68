// A file or device as the printer. The path is opened for appending when a job begins and
// closed when it ends, so that every job lands after what is already there and another
// program may take the device between jobs. A file that does not exist yet is created.
// Every job, text or control codes, receives the bytes as they are (the PC character set).
#include "toolkit/path_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace discorb {

PathPrinter::~PathPrinter() { EndJob(); }

int PathPrinter::OpenForAppending() const {
  return ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

PrinterState PathPrinter::QueryStatus(PrintContent /*content*/) {
  if (fd_ >= 0) return {};
  const int fd = OpenForAppending();
  if (fd < 0) {
    constexpr std::string_view Why = " cannot be opened";
    return {PrinterStatus::TimeOut,
            ShortenedName(path_, MaxNotReadyReasonLength - Why.size()) + std::string(Why)};
  }
  ::close(fd);
  return {};
}

bool PathPrinter::Write(std::string_view bytes, PrintContent /*content*/) {
  if (bytes.empty()) return true;
  if (fd_ < 0) fd_ = OpenForAppending();
  if (fd_ < 0) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void PathPrinter::EndJob() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace discorb
