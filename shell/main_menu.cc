// The main menu loop. It opens on the item chosen last time; item 1 is the way out, so Esc
// leaves, once the user confirms.
#include "catalogue/catalogue.h"
#include "cdedit/cdedit.h"
#include "shell/menus.h"
#include "shell/program.h"
#include "toolkit/menu_screen.h"
#include "toolkit/messages.h"

namespace discorb {

namespace {

// The matches are browsed only when the search found some and was not left with Esc;
// afterwards the browser shows the whole index again.
bool SearchAndBrowse(Program& p) {
  if (SearchMenu(p.catalogue)) {
    BrowseIndex(p.catalogue);
    p.cdedit.MatchKind = MatchKind::AllCds;
  }
  return false;
}

bool BrowseAll(Program& p) {
  p.cdedit.MatchKind = MatchKind::AllCds;
  BrowseIndex(p.catalogue);
  return false;
}

// Each action returns whether the program is to end.
const MenuTable<Program> MainMenuTable = {{
    {" Exit Discorb       ", [](Program& p) { return AskYesNo(p.tk, "Exit Discorb"); }},
    {" Search Menu        ", SearchAndBrowse},
    {" Browse Cd Index    ", BrowseAll},
    {" Enter a New Cd     ", [](Program& p) { EnterNewCd(p.cdedit); return false; }},
    {" Print Menu         ", [](Program& p) { PrintMenu(p.catalogue); return false; }},
    {" Utilities Menu     ",
     [](Program& p) { UtilitiesMenu(p.catalogue, p.shell.utilities_selection); return false; }},
}};

}  // namespace

void RunMainMenu(Program& p) {
  while (!RunMenuChoice(p.tk, MainMenuTitle, MainMenuTable, p.shell.main_selection, p)) {
  }
}

}  // namespace discorb
