#include "watch/watch_status.h"

#include <algorithm>

#include "report/failure_guide.h"

namespace torvelin {

std::vector<std::string> statusLines(const StoppedBy& failure) {
  std::vector<std::string> lines;
  lines.push_back((failure.path.empty() ? std::string() : failure.path + ": ") + std::string(failure.message));
  const std::optional<FailureAddress> address = parseAddress(failure.address);
  if (const std::optional<std::string> entry = address ? explainAddress(*address) : std::nullopt) {
    std::string_view text = *entry;
    while (!text.empty()) {
      const std::size_t end = std::min(text.find('\n'), text.size());
      lines.emplace_back(text.substr(0, end));
      text.remove_prefix(std::min(end + 1, text.size()));
    }
  }
  return lines;
}

ScreenModel withStatus(const ScreenModel& page, const std::vector<std::string>& lines) {
  ScreenModel shown = page;
  const int colour = shown.colour();
  const int count = std::min(static_cast<int>(lines.size()), windowRows);
  for (int index = 0; index < count; ++index) {
    const int row = windowRows - count + 1 + index;
    shown.setColour(index == 0 ? statusColour : statusGuideColour);
    shown.moveCursor(row, 1);
    shown.write(std::string(screenColumns, ' '));
    shown.moveCursor(row, 1);
    const std::string& line = lines[static_cast<std::size_t>(index)];
    shown.write(std::string_view(line).substr(0, screenColumns));
  }
  shown.setColour(colour);
  return shown;
}

}  // namespace torvelin
