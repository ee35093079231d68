// A printer that is a file or a device (a DISCORB_PRINTER setting beginning with "/" or
// "."): each job is appended to it, and it counts as ready while it can be opened for
// appending.
#pragma once

#include <string>

#include "toolkit/printer.h"

namespace discorb {

class PathPrinter : public Printer {
 public:
  explicit PathPrinter(std::string path) : path_(std::move(path)) {}
  ~PathPrinter() override;
  PathPrinter(const PathPrinter&) = delete;
  PathPrinter& operator=(const PathPrinter&) = delete;

  PrinterState QueryStatus(PrintContent content) override;
  bool Write(std::string_view bytes, PrintContent content) override;
  void EndJob() override;

 private:
  int OpenForAppending() const;
  std::string path_;
  int fd_ = -1;  // open while a job is
};

}  // namespace discorb
