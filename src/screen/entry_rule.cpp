#include "screen/entry_rule.h"

namespace torvelin {
namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

bool isAcceptableEntry(std::string_view entry) {
  std::size_t at = 0;
  while (at < entry.size() && isBlank(entry[at])) ++at;
  if (at < entry.size() && entry[at] == '"') {
    std::size_t closing = entry.find('"', at + 1);
    if (closing == std::string_view::npos) return true;  // runs to the end
    for (std::size_t i = closing + 1; i < entry.size(); ++i) {
      if (!isBlank(entry[i])) return false;
    }
    return true;
  }
  return entry.find(',', at) == std::string_view::npos;
}

}  // namespace torvelin
