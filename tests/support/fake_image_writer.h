#pragma once
// An image file writer that keeps the files in memory and can be told to
// refuse a directory or the n-th file, as a full disk would.

#include <map>
#include <optional>
#include <string>

#include "vga/page_files.h"
#include "vga/page_png.h"

namespace torvelin::testing {

class FakeImageFileWriter final : public vga::ImageFileWriter {
 public:
  std::map<std::string, std::string> files;
  std::optional<std::string> refuseDirectory;  // the reason given
  int refuseFromWrite = 0;                     // 1: the first write fails; 0: none does

  void prepareDirectory(const std::string&) override {
    if (refuseDirectory) throw Refusal(*refuseDirectory);
  }
  bool writePage(int number, std::string_view bytes) override {
    ++writes_;
    if (refuseFromWrite != 0 && writes_ >= refuseFromWrite) throw Refusal("the disk is full");
    files["page-" + std::to_string(number) + ".png"] = std::string(bytes);
    return true;
  }
  bool rewritePage(int number, std::string_view bytes) override {
    ++rewrites;
    return writePage(number, bytes);
  }
  void replaceFile(const std::string& name, std::string_view bytes) override { files[name] = std::string(bytes); }
  int rewrites = 0;

 private:
  int writes_ = 0;
};

}  // namespace torvelin::testing
