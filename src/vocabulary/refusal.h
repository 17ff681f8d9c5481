#pragma once
// What the program turns down before, beside or after the report: a
// directory it cannot enter, pages it cannot save, a display it cannot open.
// The run never sees one; the program tells it after its name and ends.

#include <stdexcept>
#include <string_view>

#include "platform/error_kind.h"

namespace torvelin {

// The fixed message to show after the program's name.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why the system would not let a file or directory the player named be used,
// in a refusal's words; `missing` says it is not there ("no such file").
constexpr std::string_view whyRefused(platform::ErrorKind kind, std::string_view missing) {
  switch (kind) {
    case platform::ErrorKind::missingFile:
    case platform::ErrorKind::missingPath: return missing;
    case platform::ErrorKind::refused: return "permission denied";
    case platform::ErrorKind::readOnlyDisk: return "the disk is read-only";
    default: return platform::errorKindName(kind);
  }
}

}  // namespace torvelin
