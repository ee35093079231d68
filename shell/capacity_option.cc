// discorb's "--capacity N": taken out of the arguments wherever it stands, so that the rest
// of them ("-l" first) mean what they meant before; without it DISCORB_CAPACITY counts.
#include "shell/program.h"
#include "store/capacity_setting.h"

namespace discorb {

bool TakeCapacityOption(std::vector<std::string>& arguments, const char* setting, int* capacity,
                        std::string* problem) {
  std::vector<std::string> rest;
  bool given = false;
  std::string value;
  const std::string with_value = std::string(CapacityOption) + "=";
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == CapacityOption) {
      given = true;
      value = i + 1 < arguments.size() ? arguments[++i] : "";
    } else if (argument.starts_with(with_value)) {
      given = true;
      value = argument.substr(with_value.size());
    } else {
      rest.push_back(argument);
    }
  }
  arguments = std::move(rest);
  *capacity = DefaultIndexCapacity;
  // An empty variable is one not set, as an empty DISCORB_PRINTER is.
  if (!given && (setting == nullptr || *setting == '\0')) return true;
  const std::string_view source = given ? CapacityOption : CapacityVariable;
  if (!given) value = setting;
  if (ParseCapacity(value, capacity)) return true;
  *capacity = DefaultIndexCapacity;
  *problem = "discorb: " + CapacityRefusal(source, value);
  return false;
}

}  // namespace discorb
