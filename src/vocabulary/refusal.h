#pragma once
// What the program turns down before, beside or after the report: a
// directory it cannot enter, pages it cannot save, a display it cannot open.
// The run never sees one; the program tells it after its name and ends.

#include <stdexcept>

namespace torvelin {

// The fixed message to show after the program's name.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace torvelin
