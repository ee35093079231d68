// The line is rewritten from its start (carriage return) and blanked before it is taken
// away, so that a shorter text never leaves characters of a longer one behind.
#include "import/progress_line.h"

namespace discorb {

void ProgressLine::Show(int read, int found) {
  if (!shown_) return;
  const std::string text = "discorb-import: " + std::to_string(read) + " of " +
                           std::to_string(found) + " albums read";
  out_ << '\r' << text;
  if (text.size() < width_) out_ << std::string(width_ - text.size(), ' ') << '\r' << text;
  out_.flush();
  width_ = text.size();
}

void ProgressLine::Clear() {
  if (width_ == 0) return;
  out_ << '\r' << std::string(width_, ' ') << '\r';
  out_.flush();
  width_ = 0;
}

}  // namespace discorb
