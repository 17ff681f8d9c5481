#pragma once

#include <string_view>

namespace torvelin::platform {

// Writes every byte to the descriptor, going on after an interrupted or
// partial write; throws SystemError on a refusal.
void writeAll(int descriptor, std::string_view bytes);

}  // namespace torvelin::platform
