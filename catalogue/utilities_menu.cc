// The utilities menu: the upkeep of the catalogue (optimize, undelete, merge), the colour
// scheme and the statistics. One item is carried out, then the main menu comes back.
#include "catalogue/catalogue.h"
#include "toolkit/colours.h"
#include "toolkit/menu_screen.h"
#include "toolkit/messages.h"

namespace discorb {

namespace {

constexpr std::string_view UtilitiesMenuTitle = " Utilities Menu ";

// The next of the four colour schemes, kept in the index header; a failed rewrite of the
// index file leaves the old one and is reported. In read-only mode the scheme changes for
// this run only.
void SetColourScheme(Catalogue& c) {
  Store& store = c.store;
  ++store.ColourSchemeNumber;
  SelectColourScheme(c.tk, store.ColourSchemeNumber);
  store.IndexHeader[4] = static_cast<uint8_t>(store.ColourSchemeNumber);
  if (store.ReadOnlyMode) return;
  ReportFileError(c.tk, WriteIndexFile(store), IndexFileName);
}

template <void (*Item)(Catalogue&)>
bool Then(Catalogue& c) {
  Item(c);
  return true;
}

const MenuTable<Catalogue> UtilitiesMenuTable = {{
    {" Return to Main Menu", [](Catalogue&) { return true; }},
    {" Optimize Data File ", Then<OptimizeDataFile>},
    {" Undelete Cds       ", Then<UndeleteCds>},
    {" Merge Catalogues   ", Then<MergeCatalogues>},
    {" Set Colour Scheme  ", Then<SetColourScheme>},
    {" Calculate Stats    ", Then<ShowStatistics>},
}};

}  // namespace

void UtilitiesMenu(Catalogue& c, int16_t& selection) {
  static_cast<void>(RunMenuChoice(c.tk, UtilitiesMenuTitle, UtilitiesMenuTable, selection, c));
}

}  // namespace discorb
