#pragma once
// Saving the pages as images, chosen when the program is linked: torvelin and
// torvelin-vga save them on the machine's disk; the browser page, which
// offers every page, refuses --save-pages before anything is opened or
// created.

#include <memory>
#include <string>

#include "console/page_sink.h"
#include "vocabulary/refusal.h"

namespace torvelin {

class SavedPages : public PageSink {
 public:
  // Makes the directory. Throws Refusal when it cannot be made or
  // written.
  virtual void prepare() = 0;
  // Whether a page could not be saved, and the first such fault as the
  // message to show once the run is over.
  virtual bool failed() const = 0;
  virtual const std::string& fault() const = 0;
  // Why the saving stopped without a fault, when it did; empty otherwise.
  virtual const std::string& notice() const = 0;
};

// The pages to be saved in `directory`, a relative one taken from the
// current directory as it is now; nothing is made before prepare. Throws
// Refusal when pages cannot be saved there.
std::unique_ptr<SavedPages> savePagesIn(const std::string& directory);

}  // namespace torvelin
