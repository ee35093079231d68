// The message line (row 24) and the small dialogues built on it.
#pragma once

#include <string_view>

#include "toolkit/toolkit.h"

namespace discorb {

void ShowMessage(Toolkit& tk, std::string_view text);
void Beep(Toolkit& tk);
// Waits for a keystroke or a single-button click (left = Enter, right = Esc).
void WaitForKey(Toolkit& tk, KeyCode& key);
bool ReportFileError(Toolkit& tk, std::string_view file_name);
bool AccessDenied(Toolkit& tk);
bool AskYesNo(Toolkit& tk, std::string_view question);
bool CancelRequested(Toolkit& tk);

// Connects the store's messages (IndexIsEmpty, IndexIsFull, out of memory) to the message line.
void ConnectStoreMessages(Toolkit& tk);

}  // namespace discorb
