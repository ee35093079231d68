// discorb's capacity: the value of "--capacity N" (the command line's parse finds it
// wherever it stands) or, without it, of DISCORB_CAPACITY.
#include "shell/program.h"
#include "store/capacity_setting.h"

namespace discorb {

bool ChooseCapacity(const std::optional<std::string>& option, const char* setting,
                    int* capacity, std::string* problem) {
  *capacity = DefaultIndexCapacity;
  // An empty variable is one not set, as an empty DISCORB_PRINTER is.
  if (!option && (setting == nullptr || *setting == '\0')) return true;
  const std::string value = option ? *option : std::string(setting);
  if (ParseCapacity(value, capacity)) return true;
  *capacity = DefaultIndexCapacity;
  *problem = "discorb: " + CapacityRefusal(option ? CapacityOption : CapacityVariable, value);
  return false;
}

}  // namespace discorb
