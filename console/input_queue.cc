// Handing queued input to the program in order (see input_queue.h for the rules).
#include "console/input_queue.h"

namespace discorb {

void InputQueue::PushKey(const KeyStroke& stroke, bool type_ahead) {
  Event event;
  event.stroke = stroke;
  event.type_ahead = type_ahead;
  events_.push_back(event);
}

void InputQueue::PushMouse(int row, int column, uint8_t buttons, bool type_ahead) {
  Event event;
  event.is_mouse = true;
  event.row = row;
  event.column = column;
  event.buttons = buttons;
  event.press = (buttons & ~queued_buttons_) != 0;
  event.type_ahead = type_ahead;
  queued_buttons_ = buttons;
  events_.push_back(event);
}

bool InputQueue::Due(const Event& event, bool waiting, bool moved, bool mouse_moved,
                     const std::deque<KeyStroke>& keys) const {
  if (event.is_mouse && !event.press) {
    // Never in the same poll as the press it ends, or the program could not see that press.
    if (mouse_moved || (!waiting && polls_since_change_ < HoldPolls)) return false;
    return !scripted_ || !moved || event.type_ahead;
  }
  if (scripted_) return event.type_ahead || (waiting && !moved);
  return !(event.is_mouse && !keys.empty());
}

bool InputQueue::Deliver(bool waiting, std::deque<KeyStroke>& keys, MouseState& mouse) {
  if (!waiting) ++polls_since_change_;
  bool moved = false;
  bool mouse_moved = false;
  while (!events_.empty() && Due(events_.front(), waiting, moved, mouse_moved, keys)) {
    const Event event = events_.front();
    events_.pop_front();
    if (event.is_mouse) {
      if (event.row >= 0) mouse.row = event.row;
      if (event.column >= 0) mouse.column = event.column;
      mouse.buttons = event.buttons;
      polls_since_change_ = 0;
      mouse_moved = true;
    } else {
      keys.push_back(event.stroke);
    }
    moved = true;
  }
  return moved;
}

}  // namespace discorb
