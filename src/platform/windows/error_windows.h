#pragma once
// The Windows error codes in the kinds the program tells apart.

#include <string_view>

#include "platform/system_error.h"

namespace torvelin::platform {

ErrorKind errorKindOf(unsigned long error);

// Throws SystemError for `operation` with the kind of GetLastError().
[[noreturn]] void failWithLastError(std::string_view operation);

}  // namespace torvelin::platform
