#pragma once

#include <string_view>

namespace torvelin::platform {

// Where the echo of the screen text goes while printer echo is on.
class Printer {
 public:
  virtual ~Printer() = default;
  // Hands every byte over or throws SystemError. Printing nothing makes sure
  // the printer is ready.
  virtual void print(std::string_view bytes) = 0;
};

}  // namespace torvelin::platform
