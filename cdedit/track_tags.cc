// Tagged tracks and their total time. The tags belong to one visit of the editor; the total
// (TaggedTime) belongs to the run: it keeps the time of tracks tagged on earlier CDs, so
// that the user can add up a compilation tape across CDs, until Del clears it. The total is
// a 16-bit count of seconds and may run out of range; the total box then shows "ERROR".
#include "cdedit/editor_state.h"

namespace discorb {

void ToggleTag(EditorState& s, int track) {
  bool& tag = TagOf(s, track);
  tag = !tag;
  const int length = s.ed.store.Cd.Track(track).Length;
  s.ed.TaggedTime = static_cast<int16_t>(s.ed.TaggedTime + (tag ? length : -length));
}

void InvertTags(EditorState& s) {
  for (int t = 1; t <= s.ed.store.TrackCount; ++t) ToggleTag(s, t);
}

void ClearTags(EditorState& s) {
  s.ed.TaggedTime = 0;
  s.Tags.fill(false);
}

bool AnyTrackTagged(const EditorState& s) {
  for (int t = 1; t <= s.ed.store.TrackCount; ++t) {
    if (s.Tags[static_cast<size_t>(t - 1)]) return true;
  }
  return false;
}

}  // namespace discorb
