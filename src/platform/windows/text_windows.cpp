#include "text_windows.h"

#include <windows.h>

#include <limits>

#include "platform/system_error.h"

namespace torvelin::platform {
namespace {

int lengthOf(std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw SystemError("text conversion", ErrorKind::missingFile);
  }
  return static_cast<int>(size);
}

}  // namespace

std::wstring wideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = lengthOf(text.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (needed <= 0) throw SystemError("MultiByteToWideChar", ErrorKind::missingFile);
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), needed);
  return wide;
}

std::wstring wideShownFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = lengthOf(text.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (needed <= 0) throw SystemError("MultiByteToWideChar", ErrorKind::deviceFault);
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), needed);
  return wide;
}

std::string utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = lengthOf(text.size());
  const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) throw SystemError("WideCharToMultiByte", ErrorKind::deviceFault);
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), needed, nullptr, nullptr);
  return narrow;
}

}  // namespace torvelin::platform
