// The field editors: a one-line field over a Text60, the five-line comment block, the CD
// code field and the prompt on the message line; plus the clearing helpers around them.
#pragma once

#include <array>
#include <string_view>

#include "store/records.h"
#include "toolkit/toolkit.h"

namespace discorb {

void EditField(Toolkit& tk, Text60& text, int row, int first_column, int last_column,
               bool upper_case, bool& accepted);
void EditTextBlock(Toolkit& tk, std::array<Text60, CommentLines>& lines, int top_row,
                   int left_column, bool& accepted);
// Edits a CD code on row 1, columns 73..78; the result goes to FieldAccepted.
void EditCode(Toolkit& tk, CdCode& code);
void PromptForText(Toolkit& tk, std::string_view prompt, Text60& answer,
                   std::string_view default_text);

void ClearTextRow(Toolkit& tk, int row);
void ClearWorkArea(Toolkit& tk);
void ClearText(Text60& text);

}  // namespace discorb
