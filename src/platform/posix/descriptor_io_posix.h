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
// The ends are marked once the pipe is made, which is safe as the program
// starts others from its only thread.
void openPipe(int (&ends)[2], int statusFlags = 0);

}  // namespace torvelin::platform
