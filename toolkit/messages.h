// The message line (row 24) and the small dialogues built on it.
#pragma once

#include <string_view>

#include "store/store_ui.h"
#include "toolkit/toolkit.h"

namespace discorb {

// Row 24 of the screen: every help line, prompt and message of the program.
constexpr int MessageRow = 24;
// Writing the last cell of row 24 would scroll the whole screen up, so a message never
// reaches column 79: a longer one is cut to this many characters.
constexpr size_t MessageWidth = 79;

void ShowMessage(Toolkit& tk, std::string_view text);
void Beep(Toolkit& tk);
// Waits for a keystroke or a single-button click (left = Enter, right = Esc) and returns its
// key; LastKey keeps it too, LastChar the keystroke's character.
KeyCode WaitForKey(Toolkit& tk);
// Tells the user about the failed file operation whose `status` is given: 2 and 3 as the
// named file not found, anything else as a file error; then the bell and a key. Shows
// nothing and returns true at once when `status` is 0.
bool ReportFileError(Toolkit& tk, FileStatus status, std::string_view file_name);
// Refuses a change of the catalogue or its files when `read_only` (the store's
// ReadOnlyMode): the bell, the refusal and a key; then true.
bool AccessDenied(Toolkit& tk, bool read_only);
bool AskYesNo(Toolkit& tk, std::string_view question);
bool CancelRequested(Toolkit& tk);

// The store's messages (an empty or full index, running out of memory) on the message line:
// the bell, the message, a key. The program gives the store one (Store::ui).
class MessageLineStoreUi : public StoreUi {
 public:
  explicit MessageLineStoreUi(Toolkit& tk) : tk_(tk) {}
  void Tell(std::string_view message) override;

 private:
  Toolkit& tk_;
};

}  // namespace discorb
