#pragma once

#include <string_view>

namespace torvelin::platform {

// Writes every byte to the descriptor, going on after an interrupted or
// partial write; returns 0, or the errno of the refusal.
int writeAllOrError(int descriptor, std::string_view bytes);

// The same, throwing SystemError on a refusal.
void writeAll(int descriptor, std::string_view bytes);

}  // namespace torvelin::platform
