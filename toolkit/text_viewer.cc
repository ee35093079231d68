// The text file viewer: a frame over the whole screen, the banner on top, the help line and
// the position as a percentage on the message line, and 23 lines of the file at a time in
// between. The user pages with the cursor keys, PgUp/PgDn, Home and End (or the words of
// the help line, clicked), moves a free text cursor, and searches forward with F2. The file
// is opened for reading only and never changed; see viewer_blocks.h for how it is held. A
// UTF-8 file is shown decoded, each character in one cell (utf8_text.h); any other file byte
// by byte, every byte outside 32..126 as a blank.
#include "toolkit/text_viewer.h"

#include <algorithm>
#include <new>
#include <string>

#include "toolkit/banner.h"
#include "toolkit/colours.h"
#include "toolkit/field_editors.h"
#include "toolkit/help_line.h"
#include "toolkit/messages.h"
#include "toolkit/text_utils.h"
#include "toolkit/utf8_text.h"
#include "toolkit/viewer_blocks.h"

namespace discorb {
namespace {

// "Use: pgup, pgdn, home, end, f2-search, esc-exit.", each word a key to click.
constexpr HelpWord<KeyCode> HelpWords[] = {
    {"Use:"},          {"pgup,", Key::PgUp}, {"pgdn,", Key::PgDn},    {"home,", Key::Home},
    {"end,", Key::End}, {"f2-search,", Key::F2}, {"esc-exit.", Key::Esc},
};
// 21 blanks after the prompt, so that centred it starts at column 19 and the blanks lie
// under the search field (columns 41..60).
constexpr std::string_view SearchPrompt = "Enter text to locate:                     ";
constexpr std::string_view NotFoundMessage = "Text not found, press any key to continue.";
constexpr std::string_view OutOfMemoryMessage = "Out of memory";
constexpr std::string_view FileCutMessage =
    "File too large, only the first part is shown, press any key to continue.";
constexpr int PercentageColumn = 75;
constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;

static_assert(SearchPrompt.size() == 42);

enum class Outcome { Stay, Leave };

// A block that cannot be read again leaves the viewer with the file-error message.
Outcome LoadOrLeave(ViewerState& v, uint32_t block, std::string_view file_name) {
  return ReportFileError(v.tk, EnsureViewerBlock(v, block), file_name) ? Outcome::Stay
                                                                       : Outcome::Leave;
}

void ShowPercentage(ViewerState& v) {
  std::string field = NumberImage(ViewerPercentage(v)) + "%";
  field.resize(4, ' ');
  WriteText(v.tk.console, MessageRow, PercentageColumn, field, v.tk.colours.MessageColour);
}

void WriteViewerLine(ViewerState& v, int row, const std::string& line) {
  if (!line.empty()) WriteText(v.tk.console, row, 1, line, v.tk.colours.NormalColour);
}

// A line's characters, cut at 78 columns, with every byte outside 32..126 as a blank.
void AddShownChar(std::string& line, uint8_t c) {
  if (line.size() < ViewerTextColumns) line += (c >= 32 && c <= 126) ? static_cast<char>(c) : ' ';
}

void WriteViewerLine(ViewerState& v, int row, const std::u32string& line) {
  if (!line.empty()) WriteUnicodeText(v.tk.console, row, 1, line, v.tk.colours.NormalColour);
}

// A decoded line's characters, cut at 78 cells, each as CellCharacter shows it.
void AddShownChar(std::u32string& line, char32_t c) {
  const char32_t shown = CellCharacter(c);
  if (shown != 0 && line.size() < ViewerTextColumns) line += shown;
}

// The lines of the page's bytes from..to (positions from 1), as `Line` holds them: a carriage
// return or a line feed ends a line. The character at position i is taken by `add`, which
// returns its bytes.
template <typename Line, typename Add>
void ShowPageLines(ViewerState& v, size_t from, size_t to, Add add) {
  const uint8_t* bytes = v.tk.viewer_buffer.data();
  Line line;
  int row = 1;
  for (size_t i = from; i <= to && row <= ViewerPageLines;) {
    const uint8_t c = bytes[i - 1];
    if (c != CarriageReturn && c != LineFeed) {
      i += add(line, i);
      continue;
    }
    WriteViewerLine(v, row++, line);
    line.clear();
    // CR LF is one line end; a CR alone ends its line without costing the next character.
    if (c == CarriageReturn && i < to && bytes[i] == LineFeed) ++i;
    ++i;
  }
  // Text after the file's last line end is not shown; a page cut off because no line end
  // came within a whole block still shows what it holds.
  if (row <= ViewerPageLines && !OnLastViewerPage(v)) WriteViewerLine(v, row, line);
}

void ShowViewerPage(ViewerState& v, int page) {
  v.ViewerPage = page;
  ClearWindow(v.tk.console, {1, 1, ViewerPageLines, ViewerTextColumns}, v.tk.colours.NormalColour);
  const uint8_t* bytes = v.tk.viewer_buffer.data();
  const size_t from = v.PageStarts[static_cast<size_t>(page)];
  const size_t to = v.PageStarts[static_cast<size_t>(page + 1)] - 1;
  if (v.utf8) {
    ShowPageLines<std::u32string>(v, from, to, [&](std::u32string& line, size_t i) {
      int length = 1;
      AddShownChar(line, DecodeAt(bytes, i - 1, to, &length));
      return static_cast<size_t>(length);
    });
  } else {
    ShowPageLines<std::string>(v, from, to, [&](std::string& line, size_t i) {
      AddShownChar(line, bytes[i - 1]);
      return size_t{1};
    });
  }
  ShowPercentage(v);
}

void PlaceViewerCursor(ViewerState& v) {
  SetCursorPosition(v.tk.console, v.ViewerRow, std::min(v.ViewerColumn, ViewerTextColumns), 0);
}

Outcome GoTo(ViewerState& v, uint32_t block, int page, std::string_view file_name) {
  if (LoadOrLeave(v, block, file_name) == Outcome::Leave) return Outcome::Leave;
  v.ViewerBlock = block;
  ShowViewerPage(v, page == 0 ? v.BlockPages : page);
  return Outcome::Stay;
}

// Page forward; `moved` tells whether there was a next page.
Outcome NextPage(ViewerState& v, std::string_view file_name, bool& moved) {
  moved = true;
  if (v.ViewerPage < v.BlockPages) return GoTo(v, v.ViewerBlock, v.ViewerPage + 1, file_name);
  if (v.ViewerBlock < v.ViewerLastBlock) return GoTo(v, v.ViewerBlock + 1, 1, file_name);
  moved = false;
  return Outcome::Stay;
}

Outcome PreviousPage(ViewerState& v, std::string_view file_name, bool& moved) {
  moved = true;
  if (v.ViewerPage > 1) return GoTo(v, v.ViewerBlock, v.ViewerPage - 1, file_name);
  if (v.ViewerBlock > 0) return GoTo(v, v.ViewerBlock - 1, 0, file_name);
  moved = false;
  return Outcome::Stay;
}

// The F2 search: asks for the text on the message line, then looks forward from the
// character after the cursor. The position changes only when the text is found.
Outcome SearchViewerText(ViewerState& v, std::string_view file_name) {
  Toolkit& tk = v.tk;
  ShowMessage(tk, SearchPrompt);
  if (!EditField(tk, v.ViewerSearchText, MessageRow, 41, 60, false).accepted) return Outcome::Stay;
  const ViewerMatch match = FindViewerText(v, SearchStartPosition(v));
  if (match.found) {
    v.ViewerBlock = match.at.block;
    v.ViewerPage = match.at.page;
    v.ViewerRow = match.at.row;
    v.ViewerColumn = match.at.column;
    return Outcome::Stay;
  }
  if (!ReportFileError(tk, match.status, file_name)) return Outcome::Leave;
  if (LoadOrLeave(v, v.ViewerBlock, file_name) == Outcome::Leave) return Outcome::Leave;
  ShowMessage(tk, NotFoundMessage);
  Beep(tk);
  WaitForKey(tk);
  return Outcome::Stay;
}

KeyCode NextViewerKey(Toolkit& tk) {
  Console& console = tk.console;
  ShowMouseCursor(console);
  KeyCode key = WaitForKey(tk);
  // A left click on the message line stands for the help-line word under the pointer.
  if (MouseButtons(console) == LeftButton && MouseRow(console) == MessageRow) {
    key = HelpWordAt(HelpWords, MouseColumn(console), Key::None);
  }
  HideMouseCursor(console);
  return key;
}

Outcome ActOnViewerKey(ViewerState& v, KeyCode key, std::string_view file_name) {
  bool moved = false;
  switch (key) {
    case Key::Esc:
      return Outcome::Leave;
    case Key::PgDn:
    case Key::Space:
      v.ViewerRow = 1;
      v.ViewerColumn = 1;
      return NextPage(v, file_name, moved);
    case Key::PgUp:
      return PreviousPage(v, file_name, moved);
    case Key::Home:
      v.ViewerRow = 1;
      v.ViewerColumn = 1;
      return GoTo(v, 0, 1, file_name);
    case Key::End:
      v.ViewerRow = ViewerPageLines;
      v.ViewerColumn = 1;
      return GoTo(v, v.ViewerLastBlock, 0, file_name);
    case Key::Up:
      if (v.ViewerRow > 1) {
        --v.ViewerRow;
        return Outcome::Stay;
      } else {
        const Outcome outcome = PreviousPage(v, file_name, moved);
        if (moved) v.ViewerRow = ViewerPageLines;
        return outcome;
      }
    case Key::Down:
      if (v.ViewerRow < ViewerPageLines) {
        ++v.ViewerRow;
        return Outcome::Stay;
      } else {
        const Outcome outcome = NextPage(v, file_name, moved);
        if (moved) v.ViewerRow = 1;
        return outcome;
      }
    case Key::Left:
      // After a search found text beyond the shown columns, the cursor stands at column 78.
      v.ViewerColumn = std::min(v.ViewerColumn, ViewerTextColumns);
      if (v.ViewerColumn > 1) --v.ViewerColumn;
      return Outcome::Stay;
    case Key::Right:
      if (v.ViewerColumn < ViewerTextColumns) ++v.ViewerColumn;
      return Outcome::Stay;
    case Key::F2: {
      const Outcome outcome = SearchViewerText(v, file_name);
      if (outcome == Outcome::Leave) return outcome;
      ShowHelpLine(v.tk, HelpWords);
      ShowViewerPage(v, v.ViewerPage);
      ShowCursor(v.tk.console);
      return Outcome::Stay;
    }
    default:
      return Outcome::Stay;
  }
}

void DrawViewerScreen(ViewerState& v) {
  Toolkit& tk = v.tk;
  DrawBox(tk.console, {0, 0, ScreenRows - 1, ScreenColumns - 1}, 0, tk.colours.NormalColour);
  WriteText(tk.console, 0, 0, ProgramBanner, tk.colours.BannerColour);
  ShowHelpLine(tk, HelpWords);
}

// Everything between opening and closing the file.
void RunViewer(ViewerState& v, std::string_view file_name) {
  Toolkit& tk = v.tk;
  if (!ReportFileError(tk, BuildBlockOffsets(v), file_name)) return;
  DrawViewerScreen(v);
  v.ViewerRow = 1;
  v.ViewerColumn = 1;
  if (GoTo(v, 0, 1, file_name) == Outcome::Leave) return;
  if (v.file_cut) {
    ShowMessage(tk, FileCutMessage);
    Beep(tk);
    WaitForKey(tk);
    ShowHelpLine(tk, HelpWords);
    ShowPercentage(v);
  }
  PlaceViewerCursor(v);
  for (;;) {
    const KeyCode key = NextViewerKey(tk);
    if (ActOnViewerKey(v, key, file_name) == Outcome::Leave) return;
    PlaceViewerCursor(v);
  }
}

bool FileExists(Toolkit& tk, std::string_view name) {
  DirectoryEntry entry;
  return FindFirstFile(tk.files, name, FileAttributes{}, &entry) == Status::Ok;
}

}  // namespace

void ViewTextFile(Toolkit& tk, std::string_view file_name) {
  ViewerState viewer(tk);
  ViewTextFile(viewer, file_name);
}

void ViewTextFile(ViewerState& viewer, std::string_view file_name) {
  Toolkit& tk = viewer.tk;
  ShowCursor(tk.console);
  const FileStatus opened = OpenFile(tk.files, file_name, ReadOnlyAccess, &viewer.handle);
  if (!ReportFileError(tk, opened, file_name)) {
    HideCursor(tk.console);
    return;
  }
  try {
    // Normally allocated once at start-up; a toolkit started without it gets it here, once.
    if (tk.viewer_buffer.size() < ViewerBlockSize) tk.viewer_buffer.assign(ViewerBlockSize, 0);
    RunViewer(viewer, file_name);
  } catch (const std::bad_alloc&) {
    ShowMessage(tk, OutOfMemoryMessage);
    WaitForKey(tk);
  }
  HideCursor(tk.console);
  ClearWorkArea(tk);
  // The file was only read: a failed close loses nothing the viewer showed.
  static_cast<void>(viewer.handle.Close());
}

void ViewUserManual(Toolkit& tk) {
  if (!FileExists(tk, ManualFileName) && !tk.installed_manual.empty() &&
      FileExists(tk, tk.installed_manual)) {
    ViewTextFile(tk, tk.installed_manual);
    return;
  }
  // Also when neither copy exists: the viewer then reports "orbb.doc" as not found.
  ViewTextFile(tk, ManualFileName);
}

}  // namespace discorb
