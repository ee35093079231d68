// Input on its way to the program, in the order it happened. Keystrokes and mouse changes
// wait here until the program polls; a mouse press is handed over only once the keystrokes
// before it have been read, and a release only once the press has been visible to the
// program for a while (or the program waits for input), so that a click the program was too
// busy to watch is still seen as a held button and a key typed before a click is read first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "console/keys.h"
#include "console/terminal_backend.h"

namespace discorb {

class InputQueue {
 public:
  // Non-waiting polls for which a press stays visible before its release is handed over.
  static constexpr int HoldPolls = 16;

  // A scripted queue (the test backend) hands over one event per waiting poll, and to polls
  // that do not wait only what was queued as typed ahead; a live queue hands over everything
  // that has arrived.
  explicit InputQueue(bool scripted) : scripted_(scripted) {}

  void PushKey(const KeyStroke& stroke, bool type_ahead = false);
  // The buttons held from now on, with the pointer at (row, column); -1 keeps the last cell.
  void PushMouse(int row, int column, uint8_t buttons, bool type_ahead = false);

  // Moves what is due into `keys` and `mouse`; true when anything moved.
  bool Deliver(bool waiting, std::deque<KeyStroke>& keys, MouseState& mouse);

  size_t size() const { return events_.size(); }
  bool empty() const { return events_.empty(); }

 private:
  struct Event {
    bool is_mouse = false;
    KeyStroke stroke;
    int row = -1;
    int column = -1;
    uint8_t buttons = 0;
    bool press = false;  // sets a button that was not held before
    bool type_ahead = false;
  };

  bool Due(const Event& event, bool waiting, bool moved, bool mouse_moved,
           const std::deque<KeyStroke>& keys) const;

  bool scripted_;
  std::deque<Event> events_;
  uint8_t queued_buttons_ = 0;  // the buttons as of the last queued event
  int polls_since_change_ = 0;  // non-waiting polls since a mouse change was handed over
};

}  // namespace discorb
