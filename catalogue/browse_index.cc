// A placeholder until this feature is built.
#include "catalogue/catalogue.h"

namespace discorb {

void BrowseIndex(Catalogue& c) { NotAvailable(c); }

}  // namespace discorb
