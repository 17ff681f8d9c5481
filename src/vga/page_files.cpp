#include "vga/page_files.h"

#include <filesystem>
#include <fstream>
#include <system_error>


namespace torvelin::vga {
namespace {

namespace fs = std::filesystem;

// The same directory may be named with or without a trailing separator.
std::string inDirectory(const std::string& directory, std::string_view name) {
  return (fs::path(directory) / name).string();
}

// A stream says only that it failed; the room left on the disk tells the
// usual cause apart.
std::string whyNotWritten(const std::string& path, std::size_t size) {
  std::error_code error;
  const fs::space_info space = fs::space(fs::path(path).parent_path(), error);
  if (!error && space.available < size) return "the disk is full";
  return "the file cannot be written";
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw PageImageError("the file cannot be created");
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) throw PageImageError(whyNotWritten(path, bytes.size()));
}

}  // namespace

void DiskImageFileWriter::prepareDirectory(const std::string& directory) {
  std::error_code error;
  fs::create_directories(directory, error);
  if (error) throw PageImageError(error.message());
  if (!fs::is_directory(directory, error)) throw PageImageError("not a directory");
  // Only a file actually written shows the directory takes files.
  const std::string probe = inDirectory(directory, ".torvelin-probe");
  writeFile(probe, {});
  fs::remove(probe, error);
}

void DiskImageFileWriter::writeFile(const std::string& path, std::string_view bytes) {
  // Written beside its place and moved there whole, so that a full disk
  // leaves no broken image under the page's name.
  const std::string partial = path + ".part";
  std::error_code error;
  try {
    writeWholeFile(partial, bytes);
  } catch (const PageImageError&) {
    fs::remove(partial, error);
    throw;
  }
  fs::rename(partial, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    throw PageImageError(error.message());
  }
}

PageFiles::PageFiles(std::string directory, ImageFileWriter& writer)
    : directory_(std::move(directory)), writer_(writer) {
  try {
    // The run changes into the track directories, and a failure there
    // stops it without changing back: the place is fixed at the start.
    std::error_code error;
    absoluteDirectory_ = fs::absolute(directory_, error).string();
    if (error) throw PageImageError(error.message());
    writer_.prepareDirectory(absoluteDirectory_);
  } catch (const PageImageError& error) {
    throw PageImageError("cannot save pages in '" + directory_ + "': " + error.what());
  }
}

void PageFiles::savePage(const ScreenModel& screen) noexcept {
  if (failed_) return;
  std::string name;
  try {
    name = "page-" + std::to_string(saved_ + 1) + ".png";
    rasterisePage(screen, pixels_);
    writer_.writeFile(inDirectory(absoluteDirectory_, name), encodePagePng(pixels_));
    ++saved_;
  } catch (const std::exception& error) {
    failed_ = true;
    try {
      fault_ = "cannot save page image '" + inDirectory(directory_, name) + "': " + error.what();
    } catch (...) {
      // Short of memory even for the message: the fault still counts.
    }
  }
}

}  // namespace torvelin::vga
