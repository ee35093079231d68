// A placeholder until this feature is built.
#include "catalogue/catalogue.h"

namespace discorb {

void ShowStatistics(Catalogue& c) { NotAvailable(c); }

}  // namespace discorb
