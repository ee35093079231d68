// The CD editor: a placeholder until the editor is built; it leaves at once.
#include "cdedit/cdedit.h"

namespace discorb {

void EditCd(CdEdit& ed, int /*k*/, int16_t& move_request) {
  ed.CdWasDeleted = false;
  move_request = 0;
}

}  // namespace discorb
