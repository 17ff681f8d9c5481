#pragma once
// Small helpers for tests of the file-system layer.

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/system_error.h"

namespace torvelin::testing {

inline std::span<const std::byte> bytesOf(std::string_view text) { return std::as_bytes(std::span(text)); }

// The errno of the SystemError that `action` throws, or 0.
template <class Action>
int errorOf(Action action) {
  try {
    action();
  } catch (const platform::SystemError& error) {
    return error.error();
  }
  return 0;
}

}  // namespace torvelin::testing
