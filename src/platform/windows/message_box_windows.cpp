// SPDX-License-Identifier: GPL-2.0-or-later
#include "message_box_windows.h"

#include <algorithm>
#include <vector>

namespace torvelin::platform {
namespace {

// A line cut at a terminal's width ends this close to it at least; a
// shorter one ended where its writer ended it.
constexpr std::size_t wrappedLineLength = 60;
// A column's text begins this far in, or farther.
constexpr std::size_t columnIndent = 6;

std::size_t leadingSpaces(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string_view::npos ? line.size() : first;
}

}  // namespace

std::string laidOutForABox(std::string_view text) {
  std::vector<std::string> lines;
  bool previousWrapped = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t indent = leadingSpaces(line);
    const bool empty = indent == line.size();
    const bool column = indent >= columnIndent;  // the right column, under its name
    const bool item = indent > 0 && !column;     // "  NAME  what it does"
    if (!empty && !lines.empty() && !lines.back().empty() && (column || (previousWrapped && indent == 0))) {
      // A column's further line, or a paragraph's, goes on the one before.
      const bool named = column && lines.back().find(": ") == std::string::npos;
      lines.back() += (named ? ": " : " ") + std::string(line.substr(indent));
    } else if (item) {
      // The name, then its text after the first gap of two spaces or more.
      std::string_view rest = line.substr(indent);
      const std::size_t gap = rest.find("  ");
      if (gap == std::string_view::npos) {
        lines.emplace_back(rest);
      } else {
        lines.push_back(std::string(rest.substr(0, gap)) + ": " + std::string(rest.substr(leadingSpaces(rest.substr(gap)) + gap)));
      }
    } else {
      lines.emplace_back(line.substr(indent));
    }
    previousWrapped = line.size() >= wrappedLineLength;
  }
  std::string laidOut;
  for (const std::string& line : lines) laidOut += line + "\n";
  return laidOut;
}

}  // namespace torvelin::platform
