// The parts up to the catalogue's features (see tests/toolkit/toolkit_parts.h): what a test
// of browsing, searching, printing or maintenance starts from.
#pragma once

#include "catalogue/catalogue.h"
#include "tests/cdedit/cdedit_parts.h"

namespace discorb {

struct CatalogueParts : CdEditParts {
  using CdEditParts::CdEditParts;
  Catalogue catalogue{cdedit};
};

using CatalogueFixture = PartsFixture<CatalogueParts>;

}  // namespace discorb
