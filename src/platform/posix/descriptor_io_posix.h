#pragma once

#include <string_view>

namespace torvelin::platform {

// Writes every byte to the descriptor, going on after an interrupted or
// partial write; returns 0, or the errno of the refusal.
int writeAllOrError(int descriptor, std::string_view bytes);

// The same, throwing SystemError on a refusal.
void writeAll(int descriptor, std::string_view bytes);

// Opens a pipe whose ends no program started from this one inherits, with
// the file status flags given (O_NONBLOCK); throws SystemError on a refusal.
// Each system's own file defines it (descriptor_io_linux.cpp: one call).
void openPipe(int (&ends)[2], int statusFlags = 0);

}  // namespace torvelin::platform
