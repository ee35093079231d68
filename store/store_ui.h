// The store's seam to the user: how it tells the user something and waits for a key (beep,
// message line, key). The dialogue toolkit fills it in; without it the store only decides.
#pragma once

#include <string_view>

namespace discorb {

class StoreUi {
 public:
  virtual ~StoreUi() = default;
  virtual void Tell(std::string_view message) = 0;
};

}  // namespace discorb
