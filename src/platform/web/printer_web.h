#pragma once

#include "platform/printer.h"

namespace torvelin::platform {

// The text panel below the screen, which the player can print or copy: it
// gets the echo's bytes as they come.
class PanelPrinter final : public Printer {
 public:
  void print(std::string_view bytes) override;
};

}  // namespace torvelin::platform
