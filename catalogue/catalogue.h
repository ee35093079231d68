// Browsing, search, reports and maintenance: the features the main and utilities menus start,
// each working on the current CD, the index and the match list of the store.
#pragma once

#include <string_view>

#include "cdedit/cdedit.h"
#include "store/store.h"
#include "toolkit/toolkit.h"

namespace discorb {

struct Catalogue {
  explicit Catalogue(CdEdit& e) : ed(e), tk(e.tk), store(e.store) {}
  CdEdit& ed;
  Toolkit& tk;
  Store& store;

  // The print menu (print_menu.cc): the item chosen last, and the name of the last report's
  // output with whether it went to the printer.
  int16_t print_selection = 2;
  Text60 OutputFileName;
  bool OutputToPrinter = false;
  // The search menu opens on the item chosen last time.
  int16_t search_selection = 2;
};

// The index browser (browse_index.cc): the whole index while MatchKind is AllCds, otherwise
// the matches of the last search.
void BrowseIndex(Catalogue& c);
// The search menu and the scan of the catalogue (search_menu.cc). True when the search
// found CDs, which the caller then browses.
bool SearchMenu(Catalogue& c);
// The print menu with its reports (print_menu.cc).
void PrintMenu(Catalogue& c);
// The utilities menu (utilities_menu.cc), opening on `selection` and leaving the chosen
// item there, and what it starts (undelete.cc, optimize.cc, merge.cc, statistics.cc).
void UtilitiesMenu(Catalogue& c, int16_t& selection);
void UndeleteCds(Catalogue& c);
void OptimizeDataFile(Catalogue& c);
void MergeCatalogues(Catalogue& c);
void ShowStatistics(Catalogue& c);

}  // namespace discorb
