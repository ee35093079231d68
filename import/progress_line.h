// The progress of a long run on standard error: one line, "discorb-import: 12 of 500 albums
// read", written over itself. Only on a terminal: where standard error is a file or a pipe
// it would only fill the log, so nothing is written there.
#pragma once

#include <ostream>
#include <string>

namespace discorb {

class ProgressLine {
 public:
  ProgressLine(std::ostream& out, bool on_terminal) : out_(out), shown_(on_terminal) {}
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Show(int read, int found);
  // Takes the line away, so that the messages after it start on a clean line.
  void Clear();

 private:
  std::ostream& out_;
  bool shown_;
  size_t width_ = 0;  // of the line on the screen; 0 when there is none
};

}  // namespace discorb
