#include "vga/page_files.h"

#include <algorithm>
#include <filesystem>
#include <span>

#include "platform/system_error.h"
#include "vocabulary/display_colours.h"

namespace torvelin::vga {
using platform::ErrorKind;

namespace {

std::string pageName(int number) { return "page-" + std::to_string(number) + ".png"; }

}  // namespace

std::string reasonOf(const platform::SystemError& error) {
  switch (error.kind()) {
    case ErrorKind::full: return "the disk is full";
    case ErrorKind::refused: return "permission denied";
    case ErrorKind::missingFile: return "no such directory";
    case ErrorKind::missingPath: return "not a directory";
    case ErrorKind::sharingViolation: return "another run holds the directory";
    case ErrorKind::alreadyExists: return "every name for a new file is taken";
    default: return std::string(platform::errorKindName(error.kind()));
  }
}

DirectoryHeld::DirectoryHeld(platform::WritableFolder& folder) : folder_(folder) {
  try {
    folder_.lock();
    held_ = true;
  } catch (const platform::SystemError& error) {
    if (error.kind() != ErrorKind::lockUnsupported) throw;
  }
}

DirectoryHeld::~DirectoryHeld() {
  if (held_) folder_.unlock();
}

bool isPageName(std::string_view name) {
  constexpr std::string_view before = "page-";
  constexpr std::string_view after = ".png";
  if (!name.starts_with(before) || !name.ends_with(after)) return false;
  const std::string_view number = name.substr(before.size(), name.size() - before.size() - after.size());
  return !number.empty() && number.front() != '0' &&
         std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; });
}

void DiskImageFileWriter::prepareDirectory(const std::string& directory) {
  try {
    folder_ = platform::openWritableFolder(directory);
    // Only a file actually made shows the directory takes files.
    folder_->remove(folder_->writeNewFile(".torvelin-probe-", {}));
  } catch (const platform::SystemError& error) {
    throw Refusal(reasonOf(error));
  }
}

// Throws the refusal of `error`, once the temporary file (if one was made)
// is gone.
void DiskImageFileWriter::refuseLeavingNothing(const platform::SystemError& error, const std::string& temporary) {
  if (!temporary.empty()) {
    try {
      folder_->remove(temporary);
    } catch (const platform::SystemError&) {
      // The fault already told is the one that matters.
    }
  }
  throw Refusal(reasonOf(error));
}

bool DiskImageFileWriter::writePage(int number, std::string_view bytes) { return save(number, bytes, true); }

bool DiskImageFileWriter::rewritePage(int number, std::string_view bytes) { return save(number, bytes, false); }

// `afresh`: the first page begins this run's pages, removing an earlier
// run's. Otherwise every page, the first too, replaces this run's own.
bool DiskImageFileWriter::save(int number, std::string_view bytes, bool afresh) {
  std::string temporary;
  try {
    temporary = folder_->writeNewFile(".torvelin-page-" + std::to_string(number) + "-",
                                      std::as_bytes(std::span(bytes.data(), bytes.size())));
    const DirectoryHeld held(*folder_);
    if (number == 1 && afresh) {
      removeEarlierPages();
    } else if (folder_->identityOf(pageName(1)) != firstPage_) {
      folder_->remove(temporary);
      return false;
    }
    if (number == 1) firstPage_ = folder_->keep(temporary);
    folder_->replace(temporary, pageName(number));
    return true;
  } catch (const platform::SystemError& error) {
    refuseLeavingNothing(error, temporary);
  }
}

void DiskImageFileWriter::replaceFile(const std::string& name, std::string_view bytes) {
  std::string temporary;
  try {
    temporary = folder_->writeNewFile(".torvelin-" + name + "-", std::as_bytes(std::span(bytes.data(), bytes.size())));
    folder_->replace(temporary, name);
  } catch (const platform::SystemError& error) {
    refuseLeavingNothing(error, temporary);
  }
}

// Only regular files named as pages are an earlier run's pages; anything
// else in the directory is left as it is.
void DiskImageFileWriter::removeEarlierPages() {
  for (const std::string& name : folder_->regularFiles()) {
    if (isPageName(name)) folder_->remove(name);
  }
}

PageFiles::PageFiles(std::string directory, std::unique_ptr<ImageFileWriter> writer)
    : directory_(std::move(directory)), writer_(std::move(writer)) {
  try {
    // The run changes into the track directories, and a failure there
    // stops it without changing back: the place is fixed at the start.
    absoluteDirectory_ = platform::absolutePath(directory_);
  } catch (const platform::SystemError& error) {
    throw Refusal("cannot save pages in '" + directory_ + "': " + reasonOf(error));
  }
}

void PageFiles::prepare() {
  try {
    writer_->prepareDirectory(absoluteDirectory_);
  } catch (const Refusal& error) {
    throw Refusal("cannot save pages in '" + directory_ + "': " + error.what());
  }
}

// The directory as the player named it, with the system's separator.
std::string PageFiles::inDirectory(std::string_view name) const {
  constexpr char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  const bool ended = !directory_.empty() && (directory_.back() == '/' || directory_.back() == separator);
  return directory_ + (ended ? "" : std::string(1, separator)) + std::string(name);
}

void PageFiles::saveBeside(const std::string& name, std::string_view bytes) {
  try {
    writer_->replaceFile(name, bytes);
  } catch (const Refusal& error) {
    throw Refusal("cannot save '" + inDirectory(name) + "': " + error.what());
  }
}

void PageFiles::saveTextImage(const std::string& name, const std::vector<std::string>& lines) {
  // White, the brightest of the page's colours, reads on any stream.
  const LinePixels image = rasteriseLines(lines.empty() ? std::vector<std::string>{" "} : lines, colours::white);
  std::string png;
  try {
    png = encodeOverlayPng(image.width, image.height, image.indices);
  } catch (const Refusal& error) {
    throw Refusal("cannot save '" + inDirectory(name) + "': " + error.what());
  }
  saveBeside(name, png);
}

void PageFiles::startOver() noexcept {
  // Before any page is saved, the first one still begins this run's pages.
  if (saved_ > 0) rewriting_ = true;
  saved_ = 0;
  mended_.clear();
  notice_.clear();
  if (failed_) reopen_ = true;
  failed_ = false;
}

void PageFiles::savePage(const ScreenModel& screen) noexcept {
  if (failed_ || !notice_.empty()) return;
  const int number = saved_ + 1;
  try {
    const bool afterFault = reopen_;
    if (reopen_) {
      writer_->prepareDirectory(absoluteDirectory_);
      reopen_ = false;
    }
    rasterisePage(screen, pixels_);
    const std::string png = encodePagePng(pixels_);
    bool saved = rewriting_ ? writer_->rewritePage(number, png) : writer_->writePage(number, png);
    // The first page finds the directory another's: this run's pages begin
    // there again, over that run's.
    if (!saved && rewriting_ && number == 1) {
      saved = writer_->writePage(number, png);
      if (saved && !afterFault) mended_ = "pages in '" + directory_ + "' taken back from another run";
    }
    if (!saved) {
      notice_ = "pages from " + pageName(number) + " on not saved in '" + directory_ +
                "': page-1.png there is no longer this run's";
      return;
    }
    if (afterFault) mended_ = "pages saved in '" + directory_ + "' again";
    ++saved_;
  } catch (const std::exception& error) {
    failed_ = true;
    try {
      fault_ = "cannot save page image '" + inDirectory(pageName(number)) + "': " + error.what();
    } catch (...) {
      // Short of memory even for the message: the fault still counts.
    }
  }
}

}  // namespace torvelin::vga
