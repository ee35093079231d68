// The index browser's own pieces: its state for one call, the drawing operations, and a
// BrowseIndex that takes the CD editor as an argument (the real one is EditCd), so that the
// hand-over between the two can be exercised with an editor of the test's making.
#pragma once

#include <cstdint>
#include <functional>

#include "catalogue/catalogue.h"

namespace discorb {

// How the browser opens a CD: the editor's signature (EditCd).
using CdEditor = std::function<EditorHandOver(CdEdit&, int k, int16_t arrived_by)>;

// Rows of the browser's screen.
namespace BrowseScreen {
constexpr int HeadingRow = 2;  // the frames' top row, with the two headings
constexpr int FirstRow = 3;
constexpr int LastRow = 22;
constexpr int BottomRow = 23;
constexpr int CdsPerPage = LastRow - FirstRow + 1;
constexpr int PageIndicatorColumn = 70;
}  // namespace BrowseScreen

// The state of one call of the browser; positions are list positions from 1.
struct BrowseState {
  int16_t BrowsePosition = 1;
  int16_t BrowsePage = 1;
  int16_t BrowsePageCount = 1;
  int16_t BrowseRow = BrowseScreen::FirstRow;
  int16_t BrowseLastRow = BrowseScreen::FirstRow;
  int16_t BrowseCursorColumn = 1;
  int16_t ArtistColumn = 1;
  int16_t TitleColumn = 41;
  bool SavedSortOrder = true;
  int16_t MoveRequest = 0;     // the last editor's request
  bool IndexNeedsSort = false;  // an editor changed a sort key in the index
  CdCode CodeBuffer = BlankCode;
};

void BrowseIndex(Catalogue& c, const CdEditor& edit_cd);

// The number of CDs in the list shown: the index, or the matches of the last search.
int BrowseListLength(const Catalogue& c);
// The index number of the CD at list position `position`.
int BrowseIndexNumber(const Catalogue& c, int position);

void DrawBrowsePage(Catalogue& c, BrowseState& s);
void DrawBrowseLine(Catalogue& c, BrowseState& s, int row, bool highlighted);
void ShowBrowseHelp(Catalogue& c, BrowseState& s);

}  // namespace discorb
