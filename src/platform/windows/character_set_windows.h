#pragma once

#include "platform/character_set.h"

namespace torvelin::platform {

// The code page the console shows bytes in (its output code page; the OEM
// code page where there is no console). The screen itself is drawn in
// UTF-16 cells and needs none of this: only text written to the console as
// bytes does.
class ConsoleCodePage final : public CharacterSet {
 public:
  ConsoleCodePage();
  std::optional<std::string> encode(char32_t character) const override;

 private:
  unsigned codePage_;
};

}  // namespace torvelin::platform
