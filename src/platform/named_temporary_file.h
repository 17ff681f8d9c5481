#pragma once
// A file of the program's own for a library that writes only to a named file
// (the workbook's): made new and empty, under a name no other file has, in
// the system's folder for temporary files, and removed with the object, so
// that nothing of it is left once the program has its bytes.

#include <memory>
#include <string>
#include <string_view>

namespace torvelin::platform {

class NamedTemporaryFile {
 public:
  virtual ~NamedTemporaryFile() = default;
  // Whole, as the C library's fopen takes it (UTF-8 on Windows too).
  virtual const std::string& path() const = 0;
};

// `kind` ("xlsx") is part of the file's name, for one who comes across it.
// Throws SystemError where no such file can be made.
std::unique_ptr<NamedTemporaryFile> makeNamedTemporaryFile(std::string_view kind);

}  // namespace torvelin::platform
