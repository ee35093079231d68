// The notice for menu items whose feature is still to come.
#include "catalogue/catalogue.h"
#include "toolkit/messages.h"

namespace discorb {

void NotAvailable(Catalogue& c) {
  ShowMessage(c.tk, NotAvailableMessage);
  WaitForKey(c.tk, c.tk.LastKey);
}

}  // namespace discorb
