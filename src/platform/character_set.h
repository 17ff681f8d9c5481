#pragma once

#include <optional>
#include <string>

namespace torvelin::platform {

// The character set the terminal shows its text in.
class CharacterSet {
 public:
  virtual ~CharacterSet() = default;
  // The bytes that show the Unicode character `character`; none where the
  // set has no such character.
  virtual std::optional<std::string> encode(char32_t character) const = 0;
};

}  // namespace torvelin::platform
