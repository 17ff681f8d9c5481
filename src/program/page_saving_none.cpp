// A build without an image library: no pages are saved, and asking for them
// is refused before anything is created.

#include "program/page_saving.h"

namespace torvelin {

std::unique_ptr<SavedPages> savePagesIn(const std::string&) {
  throw Refusal("--save-pages is not available in this build: it has no PNG image library");
}

}  // namespace torvelin
