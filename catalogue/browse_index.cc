// The index browser. The list it shows is the whole index while no search is in force, or
// the CDs of the last search's match list; twenty CDs to a page, the sort key (artist or CD
// title) in the left window and the other text in the right one. The user moves a highlight
// over the list, opens the highlighted CD in the CD editor (which may step on to the
// neighbouring CDs), re-sorts the list, jumps to a code and deletes CDs into "deleted.dat".
//
// The index file is written once, when the browser is left, and only when something in the
// index changed while browsing: a CD removed or rewritten, or the whole index re-sorted. In a
// match list only the list is re-sorted, so the index's order is given back on the way out.
// When the program is told to end (SIGTERM, SIGHUP), the browser is left as Esc leaves it, so
// that a deletion or a changed CD reaches the index file before the program ends.
#include "catalogue/browse_index.h"

#include <string>

#include "console/console.h"
#include "store/deleted_file.h"
#include "toolkit/banner.h"
#include "toolkit/colours.h"
#include "toolkit/field_editors.h"
#include "toolkit/help_line.h"
#include "toolkit/messages.h"
#include "toolkit/text_utils.h"

namespace discorb {

using namespace BrowseScreen;

namespace {

constexpr int LeftWindowColumn = 1;
constexpr int RightWindowColumn = 41;
constexpr int LastCursorColumn = 78;
constexpr size_t ShownTextLength = 38;
constexpr int HeadingOffset = 14;

// What a key or a click asks of the browser.
enum class Command {
  None,
  Leave,
  PreviousPage,
  NextPage,
  FirstPage,
  LastPage,
  Up,
  Down,
  Left,
  Right,
  Open,
  SwapOrder,
  GoToCode,
  Delete,
};

// "Ctrl+d-delete, Enter-display, Tab-swap windows, f2-go to.", each part a command to click.
constexpr HelpWord<Command> HelpWords[] = {
    {"Ctrl+d-delete,", Command::Delete},
    {"Enter-display,", Command::Open},
    {"Tab-swap windows,", Command::SwapOrder},
    {"f2-go to.", Command::GoToCode},
};

bool ShowingMatches(const Catalogue& c) { return c.ed.MatchKind != MatchKind::AllCds; }

int FirstPositionOfPage(int page) { return CdsPerPage * (page - 1) + 1; }

void ShowPositionOf(BrowseState& s, int position) {
  s.BrowsePage = static_cast<int16_t>((position - 1) / CdsPerPage + 1);
  s.BrowseRow = static_cast<int16_t>((position - 1) % CdsPerPage + FirstRow);
}

std::string CountTitle(const Catalogue& c) {
  if (ShowingMatches(c)) {
    const int n = c.store.Matches.MatchCount;
    if (n == 1) return " 1 cd contains a match. ";
    // Appended, not " " + NumberImage(n): g++ 12 warns falsely (-Wrestrict) on that at -O3.
    std::string title = " ";
    return title.append(NumberImage(n)).append(" cds contain a match. ");
  }
  const int n = c.store.Index.IndexCount;
  if (n == 1) return " Index contains 1 cd. ";
  return " Index contains " + NumberImage(n) + " cds. ";
}

// Draws the CD at list position `position` on `row`.
void DrawListLine(Catalogue& c, const BrowseState& s, int position, int row, bool highlighted) {
  if (position < 1 || position > BrowseListLength(c)) return;
  const int k = BrowseIndexNumber(c, position);
  const IndexEntry& entry = c.store.Index.Entry(k);
  const TextColour colour = highlighted ? c.tk.colours.HighlightColour : c.tk.colours.NormalColour;
  WriteText(c.tk.console, row, s.ArtistColumn,
            std::string_view(entry.Artist).substr(0, ShownTextLength), colour);
  WriteText(c.tk.console, row, s.TitleColumn,
            std::string_view(entry.Title).substr(0, ShownTextLength), colour);
  if (highlighted) ShowCdCode(c.ed, c.store.Index.Code(k));
}

Command CommandForKey(KeyCode key, const ShiftState& shift) {
  switch (key) {
    case Key::Esc: return Command::Leave;
    case Key::PgUp: return Command::PreviousPage;
    case Key::PgDn: return Command::NextPage;
    case Key::Home: return Command::FirstPage;
    case Key::End: return Command::LastPage;
    case Key::Up: return Command::Up;
    case Key::Down: return Command::Down;
    case Key::Left: return Command::Left;
    case Key::Right: return Command::Right;
    case Key::Enter: return Command::Open;
    case Key::Tab: return Command::SwapOrder;
    case Key::F2: return Command::GoToCode;
    case Key::D: return shift.CtrlDown ? Command::Delete : Command::None;
    default: return Command::None;
  }
}

// A left click stands for Enter; where it landed decides what it means. A click on a CD
// other than the highlighted one only moves the highlight there. Clicks on no CD and on no
// word of the help line mean nothing.
Command CommandForClick(Catalogue& c, BrowseState& s, Command command) {
  Console& console = c.tk.console;
  const int row = MouseRow(console);
  if (row >= FirstRow && row <= s.BrowseLastRow) {
    DrawBrowseLine(c, s, s.BrowseRow, false);
    if (row == s.BrowseRow) return command;
    s.BrowseRow = static_cast<int16_t>(row);
    return Command::None;
  }
  if (row == HeadingRow) return Command::PreviousPage;
  if (row == BottomRow) return Command::NextPage;
  if (row != MessageRow) return Command::None;
  return HelpWordAt(HelpWords, MouseColumn(console), Command::None);
}

// Waits for the next key or click and says what it asks for.
Command NextCommand(Catalogue& c, BrowseState& s) {
  Toolkit& tk = c.tk;
  Console& console = tk.console;
  ShowMouseCursor(console);
  const KeyCode key = WaitForKey(tk);
  ReadShiftState(console, &console.LastShiftState);
  Command command = CommandForKey(key, console.LastShiftState);
  const uint8_t buttons = MouseButtons(console);
  if (buttons == LeftButton) {
    command = CommandForClick(c, s, command);
  } else if (buttons == RightButton) {
    command = Command::Leave;
  }
  HideMouseCursor(console);
  return command;
}

// Removes the CD at list position `position` from the index (and from the match list);
// false when the list is empty afterwards.
bool RemoveListPosition(Catalogue& c, int position) {
  if (ShowingMatches(c)) {
    RemoveFromMatchList(c.store, position);
    return c.store.Matches.MatchCount > 0;
  }
  RemoveFromIndex(c.store, position);
  return !IndexIsEmpty(c.store);
}

void Unhighlight(Catalogue& c, BrowseState& s) { DrawBrowseLine(c, s, s.BrowseRow, false); }

void FirstPage(Catalogue& c, BrowseState& s) {
  if (s.BrowsePage > 1) {
    s.BrowsePage = 1;
    DrawBrowsePage(c, s);
  } else {
    Unhighlight(c, s);
  }
  s.BrowseRow = FirstRow;
}

void LastPage(Catalogue& c, BrowseState& s) {
  if (s.BrowsePage < s.BrowsePageCount) {
    s.BrowsePage = s.BrowsePageCount;
    DrawBrowsePage(c, s);
  } else {
    Unhighlight(c, s);
  }
  s.BrowseRow = s.BrowseLastRow;
}

void MoveUp(Catalogue& c, BrowseState& s) {
  if (s.BrowseRow > FirstRow) {
    Unhighlight(c, s);
    --s.BrowseRow;
  } else if (s.BrowsePage > 1) {
    --s.BrowsePage;
    s.BrowseRow = LastRow;
    DrawBrowsePage(c, s);
  }
}

void MoveDown(Catalogue& c, BrowseState& s) {
  if (s.BrowseRow < s.BrowseLastRow) {
    Unhighlight(c, s);
    ++s.BrowseRow;
  } else if (s.BrowsePage < s.BrowsePageCount) {
    ++s.BrowsePage;
    s.BrowseRow = FirstRow;
    DrawBrowsePage(c, s);
  }
}

// Enter: the editor opens the highlighted CD and may ask for the next or the previous one,
// which is then opened at once. Returns false when the list became empty.
bool OpenCd(Catalogue& c, BrowseState& s, const CdEditor& edit_cd) {
  for (;;) {
    // The editor draws over the work area; each CD starts from a clean one.
    ClearWorkArea(c.tk);
    const EditorHandOver edited =
        edit_cd(c.ed, BrowseIndexNumber(c, s.BrowsePosition), s.MoveRequest);
    s.MoveRequest = edited.MoveRequest;
    if (edited.IndexNeedsSort) s.IndexNeedsSort = true;
    int next = s.BrowsePosition + s.MoveRequest;
    if (edited.CdWasDeleted) {
      if (!RemoveListPosition(c, s.BrowsePosition)) return false;
      // The CD after the dropped one has moved into its place.
      if (s.MoveRequest > 0) next = s.BrowsePosition;
    }
    const int length = BrowseListLength(c);
    if (s.MoveRequest == 0 || next < 1 || next > length) break;
    s.BrowsePosition = static_cast<int16_t>(next);
  }
  // After the last CD of the list was dropped the highlight goes to the new last one.
  const int length = BrowseListLength(c);
  if (s.BrowsePosition > length) s.BrowsePosition = static_cast<int16_t>(length);
  ShowPositionOf(s, s.BrowsePosition);
  DrawBrowsePage(c, s);
  return true;
}

// Tab: the other sort order; the highlight stays on the same CD, wherever it went.
void SwapSortOrder(Catalogue& c, BrowseState& s) {
  Store& store = c.store;
  CatalogueIndex& index = store.Index;
  if (index.SortedByArtist) {
    ShowMessage(c.tk, "Please wait: re-sorting index by cd title ...");
  } else {
    ShowMessage(c.tk, "Please wait: re-sorting index by artist name ...");
  }
  index.SortedByArtist = !index.SortedByArtist;
  const int length = BrowseListLength(c);
  int found = 0;
  if (ShowingMatches(c)) {
    // Only the list is reordered; the index keeps its order.
    const int16_t remembered = store.Matches.At(s.BrowsePosition);
    SortMatchList(store, index.SortedByArtist);
    for (int j = 1; j <= length && found == 0; ++j) {
      if (store.Matches.At(j) == remembered) found = j;
    }
  } else {
    // A CD's data file offset is unique, so it names the CD across the reordering.
    store.ScanPosition = index.Position(s.BrowsePosition);
    SortIndex(store, index.SortedByArtist);
    for (int k = 1; k <= length && found == 0; ++k) {
      if (index.Position(k) == store.ScanPosition) found = k;
    }
  }
  if (found != 0) ShowPositionOf(s, found);
  DrawBrowsePage(c, s);
  ShowBrowseHelp(c, s);
  s.BrowseCursorColumn = s.ArtistColumn;
}

// F2: the code typed (kept from the last time) is looked for in the list shown.
void GoToCode(Catalogue& c, BrowseState& s) {
  Toolkit& tk = c.tk;
  ShowMessage(tk, "Enter cd id code to locate.");
  if (EditCode(tk, s.CodeBuffer)) {
    const int position = ShowingMatches(c) ? FindCodeInMatches(c.store, s.CodeBuffer)
                                           : FindCode(c.store, s.CodeBuffer);
    if (position != 0) {
      ShowPositionOf(s, position);
      DrawBrowsePage(c, s);
    } else {
      Beep(tk);
      ShowMessage(tk, "Id code not found, press any key to continue.");
      WaitForKey(tk);
    }
  }
  ShowBrowseHelp(c, s);
  s.BrowseCursorColumn = s.ArtistColumn;
}

// Ctrl+D: the CD's offset goes to "deleted.dat" first; only once it is safely there does the
// CD leave the index, so that Undelete can always bring it back. When the file cannot be
// written the user is told and the CD stays. Returns false when the list became empty.
bool DeleteCd(Catalogue& c, BrowseState& s) {
  Toolkit& tk = c.tk;
  if (AccessDenied(tk, c.store.ReadOnlyMode)) {
    ShowBrowseHelp(c, s);
    return true;
  }
  if (!AskYesNo(tk, "Are you sure you want to delete this cd")) {
    ShowBrowseHelp(c, s);
    return true;
  }
  const int k = BrowseIndexNumber(c, s.BrowsePosition);
  if (!ReportFileError(tk, AppendDeletedPosition(c.store, c.store.Index.Position(k)),
                       DeletedFileName)) {
    ShowBrowseHelp(c, s);
    return true;
  }
  if (!RemoveListPosition(c, s.BrowsePosition)) return false;
  // After the first CD of a page other than the first, the highlight goes to the last CD of
  // the page then shown (the previous one, when the page is gone).
  const int page_shown = s.BrowsePage;
  DrawBrowsePage(c, s);
  if (s.BrowseRow == FirstRow && page_shown > 1) s.BrowseRow = s.BrowseLastRow;
  return true;
}

// Acts on one command; false when the list became empty and the browser must be left.
bool Act(Catalogue& c, BrowseState& s, Command command, const CdEditor& edit_cd) {
  switch (command) {
    case Command::PreviousPage:
      if (s.BrowsePage > 1) {
        --s.BrowsePage;
        DrawBrowsePage(c, s);
      }
      return true;
    case Command::NextPage:
      if (s.BrowsePage < s.BrowsePageCount) {
        ++s.BrowsePage;
        DrawBrowsePage(c, s);
      }
      return true;
    case Command::FirstPage:
      FirstPage(c, s);
      return true;
    case Command::LastPage:
      LastPage(c, s);
      return true;
    case Command::Up:
      MoveUp(c, s);
      return true;
    case Command::Down:
      MoveDown(c, s);
      return true;
    case Command::Left:
      if (s.BrowseCursorColumn > 1) --s.BrowseCursorColumn;
      return true;
    case Command::Right:
      if (s.BrowseCursorColumn < LastCursorColumn) ++s.BrowseCursorColumn;
      return true;
    case Command::Open:
      return OpenCd(c, s, edit_cd);
    case Command::SwapOrder:
      SwapSortOrder(c, s);
      return true;
    case Command::GoToCode:
      GoToCode(c, s);
      return true;
    case Command::Delete:
      return DeleteCd(c, s);
    case Command::None:
    case Command::Leave:
      return true;
  }
  return true;
}

void HighlightCurrent(Catalogue& c, BrowseState& s) {
  if (s.BrowseRow > s.BrowseLastRow) s.BrowseRow = s.BrowseLastRow;
  s.BrowsePosition = static_cast<int16_t>(FirstPositionOfPage(s.BrowsePage) + s.BrowseRow -
                                          FirstRow);
  DrawBrowseLine(c, s, s.BrowseRow, true);
  SetCursorPosition(c.tk.console, s.BrowseRow, s.BrowseCursorColumn);
}

// Leaving: the index file is written when the index changed and may be written.
void LeaveBrowser(Catalogue& c, const BrowseState& s) {
  CatalogueIndex& index = c.store.Index;
  if (ShowingMatches(c)) {
    index.SortedByArtist = s.SavedSortOrder;
  } else if (!index.IndexChanged) {
    index.IndexChanged = index.SortedByArtist != s.SavedSortOrder;
  }
  if (!index.IndexChanged || c.store.ReadOnlyMode) return;
  ShowMessage(c.tk, "Updating index");
  if (s.IndexNeedsSort) SortIndex(c.store, index.SortedByArtist);
  // A failed rewrite leaves the old index file whole and undoes what this visit changed:
  // the records the editor appended, the offsets Ctrl+D stored, the index in memory
  // (WriteIndexFile). The user is told.
  ReportFileError(c.tk, WriteIndexFile(c.store), IndexFileName);
}

}  // namespace

int BrowseListLength(const Catalogue& c) {
  return ShowingMatches(c) ? c.store.Matches.MatchCount : c.store.Index.IndexCount;
}

int BrowseIndexNumber(const Catalogue& c, int position) {
  return ShowingMatches(c) ? c.store.Matches.At(position) : position;
}

void ShowBrowseHelp(Catalogue& c, BrowseState& s) {
  ShowHelpLine(c.tk, HelpWords);
  const std::string page = NumberImage(s.BrowsePage) + "/" + NumberImage(s.BrowsePageCount);
  WriteText(c.tk.console, MessageRow, PageIndicatorColumn, page, c.tk.colours.MessageColour);
}

void DrawBrowseLine(Catalogue& c, BrowseState& s, int row, bool highlighted) {
  DrawListLine(c, s, s.BrowsePosition, row, highlighted);
}

void DrawBrowsePage(Catalogue& c, BrowseState& s) {
  Toolkit& tk = c.tk;
  Console& console = tk.console;
  const TextColour normal = tk.colours.NormalColour;
  const TextColour heading = tk.colours.HeadingColour;
  const bool by_artist = c.store.Index.SortedByArtist;
  s.ArtistColumn = by_artist ? LeftWindowColumn : RightWindowColumn;
  s.TitleColumn = by_artist ? RightWindowColumn : LeftWindowColumn;
  const int length = BrowseListLength(c);
  s.BrowsePageCount = static_cast<int16_t>((length - 1) / CdsPerPage + 1);
  // The last CD of the last page was removed: the page before it is shown, and it is full.
  if (s.BrowsePage > s.BrowsePageCount) s.BrowsePage = s.BrowsePageCount;
  s.BrowseLastRow = static_cast<int16_t>(
      s.BrowsePage == s.BrowsePageCount ? length - CdsPerPage * (s.BrowsePageCount - 1) + 2
                                        : LastRow);

  ClearWorkArea(tk);
  DrawBox(console, {HeadingRow, 0, BottomRow, 39}, 0, normal);
  DrawBox(console, {HeadingRow, 40, BottomRow, 79}, 0, normal);
  WriteText(console, HeadingRow, s.ArtistColumn + HeadingOffset, " ARTIST ", heading);
  WriteText(console, HeadingRow, s.TitleColumn + HeadingOffset, " CD TITLE ", heading);
  WriteCentred(tk, 1, CountTitle(c));
  ShowBrowseHelp(c, s);
  const int first = FirstPositionOfPage(s.BrowsePage);
  for (int row = FirstRow; row <= s.BrowseLastRow; ++row) {
    DrawListLine(c, s, first + row - FirstRow, row, false);
  }
  if (s.BrowsePage > 1) WriteChar(console, HeadingRow, 79, UpArrow, normal);
  if (s.BrowsePage < s.BrowsePageCount) WriteChar(console, BottomRow, 79, DownArrow, normal);
}

void BrowseIndex(Catalogue& c, const CdEditor& edit_cd) {
  CatalogueIndex& index = c.store.Index;
  BrowseState s;
  s.SavedSortOrder = index.SortedByArtist;
  if (IndexIsEmpty(c.store) || BrowseListLength(c) == 0) return;
  WriteText(c.tk.console, 0, 0, ProgramBanner, c.tk.colours.BannerColour);
  index.IndexChanged = false;
  DrawBrowsePage(c, s);
  DrawBrowseLine(c, s, FirstRow, true);
  s.BrowseCursorColumn = s.ArtistColumn;
  SetCursorPosition(c.tk.console, s.BrowseRow, s.BrowseCursorColumn);
  try {
    for (;;) {
      const Command command = NextCommand(c, s);
      if (command == Command::Leave) break;
      if (!Act(c, s, command, edit_cd)) break;
      HighlightCurrent(c, s);
    }
  } catch (const TerminationRequested&) {
    LeaveBrowser(c, s);
    throw;
  }
  LeaveBrowser(c, s);
}

void BrowseIndex(Catalogue& c) { BrowseIndex(c, EditCd); }

}  // namespace discorb
