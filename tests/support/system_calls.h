#pragma once
// Small helpers for tests of the file-system layer.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "platform/system_error.h"

namespace torvelin::testing {

inline std::span<const std::byte> bytesOf(std::string_view text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

// The kind of the SystemError that `action` throws, or none.
template <class Action>
std::optional<platform::ErrorKind> errorOf(Action action) {
  try {
    action();
  } catch (const platform::SystemError& error) {
    return error.kind();
  }
  return std::nullopt;
}

}  // namespace torvelin::testing
