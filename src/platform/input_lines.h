#pragma once
// Standard input cut into the lines the prompts take, the same on every
// system: a line ends at LF, a CR before the LF is dropped, a last line
// without a line end counts, and a line longer than any useful answer keeps
// only its beginning, the rest read and dropped, so that memory stays bounded
// whatever arrives. The system's streams give the blocks.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace torvelin::platform {

class InputLines {
 public:
  static constexpr std::size_t longestKeptLine = 4096;

  // The next line; none once the input has ended with nothing left.
  // `readBlock(buffer)` fills the front of `buffer` with what the input has
  // next and returns how much; 0 means the input has ended.
  template <typename ReadBlock>
  std::optional<std::string> next(ReadBlock&& readBlock) {
    std::string line;
    bool gotAny = false;
    for (;;) {
      const std::size_t end = pending_.find('\n');
      const std::size_t take = end == std::string::npos ? pending_.size() : end;
      if (line.size() < longestKeptLine) line.append(pending_, 0, std::min(take, longestKeptLine - line.size()));
      if (take > 0) gotAny = true;
      if (end != std::string::npos) {
        pending_.erase(0, end + 1);
        return withoutCarriageReturn(std::move(line));
      }
      pending_.clear();
      if (ended_) break;
      std::array<char, 512> block;
      const std::size_t got = readBlock(std::span<char>(block));
      if (got == 0) {
        ended_ = true;
      } else {
        pending_.assign(block.data(), got);
      }
    }
    if (!gotAny) return std::nullopt;
    return withoutCarriageReturn(std::move(line));
  }

 private:
  static std::string withoutCarriageReturn(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  std::string pending_;  // read ahead of the line handed out
  bool ended_ = false;
};

}  // namespace torvelin::platform
