#pragma once
// The pages saved as DIR/page-1.png, DIR/page-2.png, ... in the order shown.

#include <string>
#include <string_view>

#include "vga/page_raster.h"
#include "console/page_sink.h"
#include "vga/page_png.h"

namespace torvelin::vga {

// Where the images go, one whole file at a time. Each call throws
// PageImageError with the reason when it cannot do its work.
class ImageFileWriter {
 public:
  virtual ~ImageFileWriter() = default;
  // Creates the directory when it is missing and makes sure a file can be
  // written in it.
  virtual void prepareDirectory(const std::string& directory) = 0;
  // Writes the whole file, or leaves nothing of it under `path`.
  virtual void writeFile(const std::string& path, std::string_view bytes) = 0;
};

// The writer on the machine's own file system.
class DiskImageFileWriter final : public ImageFileWriter {
 public:
  void prepareDirectory(const std::string& directory) override;
  void writeFile(const std::string& path, std::string_view bytes) override;
};

class PageFiles final : public PageSink {
 public:
  // Prepares the directory; throws PageImageError with the message to show
  // when it cannot be made or written.
  PageFiles(std::string directory, ImageFileWriter& writer);

  // A page that cannot be saved ends the saving, so that the pages on disk
  // are always the first ones shown, in order; the fault is kept for the end.
  void savePage(const ScreenModel& screen) noexcept override;

  int pagesSaved() const { return saved_; }
  // Whether a page could not be saved, and the first such fault as the
  // message to show once the run is over.
  bool failed() const { return failed_; }
  const std::string& fault() const { return fault_; }

 private:
  std::string directory_;  // as the player named it
  std::string absoluteDirectory_;
  ImageFileWriter& writer_;
  PagePixels pixels_;
  int saved_ = 0;
  bool failed_ = false;
  std::string fault_;
};

}  // namespace torvelin::vga
