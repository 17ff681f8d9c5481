#pragma once

#include <exception>
#include <string_view>

namespace torvelin::platform {

// A refused operating-system call: which call, and the errno it gave. The
// layers above turn it into the user's message.
class SystemError : public std::exception {
 public:
  SystemError(std::string_view operation, int error) noexcept
      : operation_(operation), error_(error) {}
  const char* what() const noexcept override { return operation_.data(); }
  std::string_view operation() const noexcept { return operation_; }
  int error() const noexcept { return error_; }

 private:
  std::string_view operation_;  // a string literal naming the call
  int error_;
};

}  // namespace torvelin::platform
