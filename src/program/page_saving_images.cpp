// The pages saved as PNG images on the machine's own disk.

#include "program/page_saving.h"
#include "vga/page_files.h"

namespace torvelin {
namespace {

class PageImages final : public SavedPages {
 public:
  explicit PageImages(const std::string& directory) : files_(directory, writer_) {}
  void prepare() override { files_.prepare(); }
  void savePage(const ScreenModel& screen) noexcept override { files_.savePage(screen); }
  bool failed() const override { return files_.failed(); }
  const std::string& fault() const override { return files_.fault(); }
  const std::string& notice() const override { return files_.notice(); }

 private:
  vga::DiskImageFileWriter writer_;
  vga::PageFiles files_;
};

}  // namespace

std::unique_ptr<SavedPages> savePagesIn(const std::string& directory) {
  return std::make_unique<PageImages>(directory);
}

}  // namespace torvelin
