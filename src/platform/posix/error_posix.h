#pragma once
// The POSIX error numbers in the kinds the program tells apart.

#include <string_view>

#include "platform/system_error.h"

namespace torvelin::platform {

ErrorKind errorKindOf(int error);

// Throws SystemError for `operation` with the kind of `error`.
[[noreturn]] void failWith(std::string_view operation, int error);

}  // namespace torvelin::platform
