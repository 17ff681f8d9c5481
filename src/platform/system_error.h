#pragma once

#include <exception>
#include <string_view>

#include "platform/error_kind.h"

namespace torvelin::platform {

// A refused operating-system call: which call, and the kind of refusal. The
// layers above turn it into the user's message.
class SystemError : public std::exception {
 public:
  SystemError(std::string_view operation, ErrorKind kind) noexcept : operation_(operation), kind_(kind) {}
  const char* what() const noexcept override { return operation_.data(); }
  std::string_view operation() const noexcept { return operation_; }
  ErrorKind kind() const noexcept { return kind_; }

 private:
  std::string_view operation_;  // a string literal naming the call
  ErrorKind kind_;
};

}  // namespace torvelin::platform
