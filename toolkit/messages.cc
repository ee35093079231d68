// The message line: row 24, blanked and rewritten by each message, centred, in the message
// colour. On it sit the small dialogues of the program: waiting for a key or a click (a
// left click stands for Enter, a right click for Esc), the bell, yes/no questions, the
// file-error report, the read-only refusal and the cancel poll of long operations.
#include "toolkit/messages.h"

#include <string>

#include "toolkit/colours.h"

namespace discorb {
namespace {


// The next keystroke or click, as WaitForKey takes it, without keeping it in LastKey.
KeyCode ReadKeyOrClick(Toolkit& tk) {
  Console& console = tk.console;
  // A click still held from the last dialogue must not be taken a second time.
  WaitMouseRelease(console);
  for (;;) {
    if (KeyAvailable(console)) {
      KeyCode code = Key::None;
      uint8_t character = 0;
      ReadKey(console, &code, &character);
      tk.LastChar = character;
      return code;
    }
    // Both buttons at once mean nothing; keep waiting.
    const uint8_t buttons = MouseButtons(console);
    if (buttons == LeftButton) return Key::Enter;
    if (buttons == RightButton) return Key::Esc;
    WaitForInput(console);
  }
}

}  // namespace

void ShowMessage(Toolkit& tk, std::string_view text) {
  if (text.size() > MessageWidth) text = text.substr(0, MessageWidth);
  const TextColour colour = tk.colours.MessageColour;
  ClearWindow(tk.console, {MessageRow, 0, MessageRow, 79}, colour);
  WriteText(tk.console, MessageRow, CentredColumn(text.size()), text, colour);
}

void Beep(Toolkit& tk) { ConsoleChar(tk.console, '\x07'); }

KeyCode WaitForKey(Toolkit& tk) {
  tk.LastKey = ReadKeyOrClick(tk);
  return tk.LastKey;
}

bool ReportFileError(Toolkit& tk, FileStatus status, std::string_view file_name) {
  if (status == Status::Ok) return true;
  if (status == Status::FileNotFound || status == Status::PathNotFound) {
    std::string text = "File \"";
    text += file_name;
    text += "\" not found, press any key to continue.";
    ShowMessage(tk, text);
  } else {
    ShowMessage(tk, "File error, press any key to continue.");
  }
  Beep(tk);
  WaitForKey(tk);
  return false;
}

bool AccessDenied(Toolkit& tk, bool read_only) {
  if (!read_only) return false;
  Beep(tk);
  ShowMessage(tk, "Access denied. Press any key to continue.");
  WaitForKey(tk);
  return true;
}

bool AskYesNo(Toolkit& tk, std::string_view question) {
  std::string text(question);
  text += "? (y/n):";
  ShowMessage(tk, text);
  const KeyCode key = WaitForKey(tk);
  // Only the key's position counts, so y, Y, Ctrl+Y and Alt+Y all say yes.
  return MouseButtons(tk.console) == LeftButton || key == Key::Y;
}

bool CancelRequested(Toolkit& tk) {
  if (MouseButtons(tk.console) == RightButton) return true;
  if (!KeyAvailable(tk.console)) return false;
  // The key is lost unless it is Esc; LastKey keeps the key before it.
  return ReadKeyOrClick(tk) == Key::Esc;
}

void MessageLineStoreUi::Tell(std::string_view message) {
  Beep(tk_);
  ShowMessage(tk_, message);
  WaitForKey(tk_);
}

}  // namespace discorb
