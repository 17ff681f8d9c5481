#include "platform/named_temporary_file.h"

#include <windows.h>

#include "error_windows.h"
#include "text_windows.h"

namespace torvelin::platform {
namespace {

class WindowsNamedTemporaryFile final : public NamedTemporaryFile {
 public:
  WindowsNamedTemporaryFile(std::wstring wide, std::string path) : wide_(std::move(wide)), path_(std::move(path)) {}
  ~WindowsNamedTemporaryFile() override { ::DeleteFileW(wide_.c_str()); }
  const std::string& path() const override { return path_; }

 private:
  std::wstring wide_;
  std::string path_;
};

}  // namespace

std::unique_ptr<NamedTemporaryFile> makeNamedTemporaryFile(std::string_view kind) {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) failWithLastError("GetTempPathW");
  // The process's number and a count make a name no other run of the
  // program has; a name taken anyway is passed by.
  for (unsigned attempt = 0;; ++attempt) {
    std::wstring wide(folder, length);
    wide += L"torvelin-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) +
            L"." + wideFromUtf8(kind);
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY,
                                      nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      ::CloseHandle(file);
      return std::make_unique<WindowsNamedTemporaryFile>(wide, utf8FromWide(wide));
    }
    if (::GetLastError() != ERROR_FILE_EXISTS || attempt == 100) failWithLastError("CreateFileW");
  }
}

}  // namespace torvelin::platform
