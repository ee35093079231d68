// The printer, as the program sees it: the stand-in for the PC's first parallel printer and
// its status. Everything discorb prints goes through this small interface, so that the real
// destinations (a CUPS queue, cups_printer.h; a file or device path, path_printer.h) can be
// swapped in tests for a recording one (recording_printer.h) that can also be told to be
// out of paper or off line.
//
// A print operation (one report, one pasted block, one printed text file, one control
// string) is one job: the job begins with the first bytes written and ends with EndJob, so
// an operation that prints nothing leaves no trace at the printer. What a job holds decides
// how it travels: text is rendered by the printing system for whatever printer it drives,
// control codes go to the printer as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace discorb {

// The conditions the printer can report besides being ready. The first three are the
// parallel printer's own; Refused is a printer that cannot print the job at all, so that
// waiting for it would not help.
enum class PrinterStatus {
  Ready,
  TimeOut,     // off line, paused, unreachable, no such printer
  IoError,     // any other fault the printer reports
  OutOfPaper,  // paper out or needed
  Refused,     // printing is unavailable, or the printer cannot take this kind of job
};

// What a print job holds.
enum class PrintContent {
  PcText,    // text in the PC character set: reports, pasted tracks, most text files
  Utf8Text,  // a text file in UTF-8
  Control,   // printer control codes, which only mean something to the printer as they are
};

// The longest reasons that still fit the message line around them (printer_output.h): why
// a printer is not ready, and why it refuses a job.
inline constexpr size_t MaxNotReadyReasonLength = 33;
inline constexpr size_t MaxRefusalReasonLength = 51;

// The printer's answer to "can you print this now?".
struct PrinterState {
  PrinterStatus status = PrinterStatus::Ready;
  // Unless ready: why, in words the user can act on ("queue LASER is paused"), no longer
  // than the limit above for its kind; may be empty for a printer that cannot tell.
  std::string reason;
};

class Printer {
 public:
  virtual ~Printer() = default;
  // Asks the printer how it is now, for a job of the given content.
  virtual PrinterState QueryStatus(PrintContent content) = 0;
  // Adds bytes to the current job, beginning one for `content` when none is open. False
  // when the bytes could not be handed on.
  virtual bool Write(std::string_view bytes, PrintContent content) = 0;
  // Ends the current job, if any, and hands it to the printer.
  virtual void EndJob() = 0;
};

// A name shortened to `room` characters (its end replaced by "~"), so that a reason that
// names a queue or a path fits the message line.
inline std::string ShortenedName(std::string_view name, size_t room) {
  if (name.size() <= room) return std::string(name);
  if (room == 0) return {};
  std::string shortened(name.substr(0, room - 1));
  shortened += '~';
  return shortened;
}

}  // namespace discorb
