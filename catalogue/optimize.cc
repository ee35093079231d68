// A placeholder until this feature is built.
#include "catalogue/catalogue.h"

namespace discorb {

void OptimizeDataFile(Catalogue& c) { NotAvailable(c); }

}  // namespace discorb
