// Pasting tagged tracks: a placeholder until printing is built; it writes nothing.
#include "cdedit/cdedit.h"

namespace discorb {

void PasteTaggedTracks(CdEdit& /*ed*/, const TrackTags& /*tags*/) {}

}  // namespace discorb
