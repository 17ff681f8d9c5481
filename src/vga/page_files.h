#pragma once
// The pages saved as DIR/page-1.png, DIR/page-2.png, ... in the order shown.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/page_sink.h"
#include "platform/system_error.h"
#include "platform/writable_folder.h"
#include "vga/page_png.h"
#include "vga/page_raster.h"
#include "vocabulary/refusal.h"

namespace torvelin::vga {

// Where the images go, one whole page at a time. Each call throws
// Refusal with the reason when it cannot do its work.
class ImageFileWriter {
 public:
  virtual ~ImageFileWriter() = default;
  // Creates the directory when it is missing and makes sure a file can be
  // written in it.
  virtual void prepareDirectory(const std::string& directory) = 0;
  // Saves `bytes` as page `number` of this run, whole or not at all; the
  // first page also removes the pages an earlier run left. False, and
  // nothing written, when a later run has saved its own first page there
  // since this run's: the directory holds that run's pages now.
  virtual bool writePage(int number, std::string_view bytes) = 0;
  // Saves `bytes` once more as page `number` of this run, in the place of
  // the page of that number, whole or not at all, and removes nothing else.
  // False, and nothing written, as writePage.
  virtual bool rewritePage(int number, std::string_view bytes) = 0;
  // Puts `bytes` in the place of the file `name`, whole or not at all.
  virtual void replaceFile(const std::string& name, std::string_view bytes) = 0;
};

// The writer on the machine's own file system. The directory may be one
// the player does not own: every file is made new under a name of this
// run's, never through a link, and put in its page's place only when whole.
class DiskImageFileWriter final : public ImageFileWriter {
 public:
  void prepareDirectory(const std::string& directory) override;
  bool writePage(int number, std::string_view bytes) override;
  bool rewritePage(int number, std::string_view bytes) override;
  void replaceFile(const std::string& name, std::string_view bytes) override;

 private:
  bool save(int number, std::string_view bytes, bool afresh);
  [[noreturn]] void refuseLeavingNothing(const platform::SystemError& error, const std::string& temporary);
  void removeEarlierPages();

  std::unique_ptr<platform::WritableFolder> folder_;
  // This run's first page, as long as the directory is this run's.
  std::optional<platform::FileIdentity> firstPage_;
};

// Held for the few steps of one run's images that must not interleave with
// another run's in the same directory. A file system that cannot lock (some
// network ones) saves without it: only runs side by side there can mix their
// images. Throws platform::SystemError.
class DirectoryHeld {
 public:
  explicit DirectoryHeld(platform::WritableFolder& folder);
  ~DirectoryHeld();
  DirectoryHeld(const DirectoryHeld&) = delete;
  DirectoryHeld& operator=(const DirectoryHeld&) = delete;

 private:
  platform::WritableFolder& folder_;
  bool held_ = false;
};

// The reason a refused call of the image files gives, after the file's name.
std::string reasonOf(const platform::SystemError& error);

// Whether `name` is one a page is saved under: page-<number>.png.
bool isPageName(std::string_view name);

class PageFiles final : public SavedPages {
 public:
  // Fixes where the pages go; a relative directory is taken from the
  // current directory as it is now. Nothing is made yet. Throws
  // Refusal with the message to show when the place cannot be told.
  explicit PageFiles(std::string directory,
                     std::unique_ptr<ImageFileWriter> writer = std::make_unique<DiskImageFileWriter>());
  void prepare() override;

  // A page that cannot be saved ends the saving, so that the pages on disk
  // are always the first ones shown, in order; the fault is kept for the end.
  void savePage(const ScreenModel& screen) noexcept override;
  // The pages from here on are saved again from page-1.png on, each in the
  // place of the one saved before. After a fault the directory is opened
  // again by its name (it may have been removed and made again); where
  // another run's page-1.png stands, this run's pages are saved afresh in
  // place of that run's.
  void startOver() noexcept override;

  int pagesSaved() const { return saved_; }
  bool failed() const override { return failed_; }
  const std::string& fault() const override { return fault_; }
  const std::string& notice() const override { return notice_; }
  const std::string& mended() const override { return mended_; }
  void saveBeside(const std::string& name, std::string_view bytes) override;
  void saveTextImage(const std::string& name, const std::vector<std::string>& lines) override;

 private:
  std::string inDirectory(std::string_view name) const;

  std::string directory_;  // as the player named it
  std::string absoluteDirectory_;
  std::unique_ptr<ImageFileWriter> writer_;
  PagePixels pixels_;
  int saved_ = 0;
  bool rewriting_ = false;
  bool failed_ = false;
  bool reopen_ = false;  // a fault came since the directory was opened
  std::string fault_;
  std::string notice_;
  std::string mended_;
};

}  // namespace torvelin::vga
