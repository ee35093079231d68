// The printer, as the program sees it: the stand-in for the PC's first parallel printer and
// its status. Everything discorb prints goes through this small interface, so that the real
// destinations (a CUPS queue, cups_printer.h; a file or device path, path_printer.h) can be
// swapped in tests for a recording one (recording_printer.h) that can also be told to be
// out of paper or off line.
//
// A print operation (one report, one pasted block, one printed text file, one control
// string) is one job: the job begins with the first bytes written and ends with EndJob, so
// an operation that prints nothing leaves no trace at the printer.
#pragma once

#include <string_view>

namespace discorb {

// The three conditions the printer can report besides being ready.
enum class PrinterStatus {
  Ready,
  TimeOut,     // off line, stopped, unreachable, no such printer
  IoError,     // any other fault the printer reports
  OutOfPaper,  // paper out or needed
};

class Printer {
 public:
  virtual ~Printer() = default;
  // Asks the printer how it is now.
  virtual PrinterStatus QueryStatus() = 0;
  // Adds bytes to the current job, beginning one when none is open. False when the bytes
  // could not be handed on.
  virtual bool Write(std::string_view bytes) = 0;
  // Ends the current job, if any, and hands it to the printer.
  virtual void EndJob() = 0;
};

}  // namespace discorb
