#pragma once
// The pages of a run saved as images where --save-pages asks for them; each
// program says how it saves them (ProgramParts::savePagesIn).

#include <string>

#include "console/page_sink.h"

namespace torvelin {

class SavedPages : public PageSink {
 public:
  // Makes the directory. Throws Refusal when it cannot be made or written.
  virtual void prepare() = 0;
  // Whether a page could not be saved, and the first such fault as the
  // message to show once the run is over.
  virtual bool failed() const = 0;
  virtual const std::string& fault() const = 0;
  // Why the saving stopped without a fault, when it did; empty otherwise.
  virtual const std::string& notice() const = 0;
};

}  // namespace torvelin
