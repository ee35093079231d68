// The main menu loop and the utilities menu. Each menu opens on the item chosen last time;
// item 1 is always the way out, so Esc leaves.
#include "shell/menus.h"
#include "shell/program.h"

#include "catalogue/catalogue.h"
#include "cdedit/cdedit.h"
#include "toolkit/colours.h"
#include "toolkit/messages.h"

namespace discorb {

namespace {

void SetColourScheme(Program& p) {
  ++p.store.ColourSchemeNumber;
  SelectColourScheme(p.tk, p.store.ColourSchemeNumber);
  p.store.IndexHeader[4] = static_cast<uint8_t>(p.store.ColourSchemeNumber);
  if (p.store.ReadOnlyMode) return;
  // The scheme is kept in the index header; a failed rewrite leaves the old index file.
  ReportFileError(p.tk, WriteIndexFile(p.store), IndexFileName);
}

}  // namespace

void UtilitiesMenu(Program& p) {
  MenuScreen(p.tk, UtilitiesMenuTitle, UtilitiesMenuItems, p.shell.utilities_selection);
  switch (p.shell.utilities_selection) {
    case 1:
      return;
    case 2:
      OptimizeDataFile(p.catalogue);
      return;
    case 3:
      UndeleteCds(p.catalogue);
      return;
    case 4:
      MergeCatalogues(p.catalogue);
      return;
    case 5:
      SetColourScheme(p);
      return;
    case 6:
      ShowStatistics(p.catalogue);
      return;
    default:
      return;
  }
}

void RunMainMenu(Program& p) {
  for (;;) {
    MenuScreen(p.tk, MainMenuTitle, MainMenuItems, p.shell.main_selection);
    switch (p.shell.main_selection) {
      case 1:
        if (AskYesNo(p.tk, "Exit Discorb")) return;
        break;
      case 2:
        // The matches are browsed only when the search found some and was not left with
        // Esc; afterwards the browser shows the whole index again.
        if (SearchMenu(p.catalogue)) {
          BrowseIndex(p.catalogue);
          p.cdedit.MatchKind = MatchKind::AllCds;
        }
        break;
      case 3:
        p.cdedit.MatchKind = MatchKind::AllCds;
        BrowseIndex(p.catalogue);
        break;
      case 4:
        EnterNewCd(p.cdedit);
        break;
      case 5:
        PrintMenu(p.catalogue);
        break;
      case 6:
        UtilitiesMenu(p);
        break;
      default:
        break;
    }
  }
}

}  // namespace discorb
