#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/screen_model.h"

namespace torvelin {

// Takes the pages a player is meant to see: the screen at every prompt, once
// the prompt is written and before its answer is read, and once the failure
// stop has written its texts. Never fails the run: a sink keeps its own faults.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void savePage(const ScreenModel& screen) noexcept = 0;
  // The pages from here on are the same pages afresh, as the watch shows
  // them again after each change: the first takes the first one's place, and
  // so on, a fault or another run's pages before notwithstanding. A sink that
  // does not number its pages need do nothing.
  virtual void startOver() noexcept {}
};

// The pages of a run saved as images where --save-pages asks for them; each
// program says how it saves them (ProgramParts::savePagesIn).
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
  // What the last start over mended, in words: pages saved again after a
  // fault, or taken back from another run that saved its own there; empty
  // where it mended nothing.
  virtual const std::string& mended() const = 0;
  // Saves `bytes` as the file `name` beside the pages, whole, in the place
  // of the one before. Throws Refusal with the message to show.
  virtual void saveBeside(const std::string& name, std::string_view bytes) = 0;
  // Saves `lines` of code page 437 text as the image `name` beside the
  // pages, in the page's font on a transparent background, as saveBeside.
  virtual void saveTextImage(const std::string& name, const std::vector<std::string>& lines) = 0;
};

}  // namespace torvelin
