#include "character_set_posix.h"

#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <string>
#include <string_view>

#include "error_posix.h"

namespace torvelin::platform {
namespace {

// The name that the C and POSIX locales give their character set.
constexpr std::string_view bareLocaleSet = "ANSI_X3.4-1968";

// The set is read under the user's locale, which is then left again, so that
// nothing else in the program depends on it.
std::string localeCharacterSetName() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  std::string name = locale != nullptr ? nl_langinfo(CODESET) : "";
  std::setlocale(LC_CTYPE, "C");
  if (name.empty() || name == bareLocaleSet) return "UTF-8";
  return name;
}

}  // namespace

LocaleCharacterSet::LocaleCharacterSet() {
  // wchar_t is UCS-4 with glibc; its converter is built into the C library.
  converter_ = iconv_open(localeCharacterSetName().c_str(), "WCHAR_T");
  if (converter_ == reinterpret_cast<iconv_t>(-1)) failWith("iconv_open", errno);
}

LocaleCharacterSet::~LocaleCharacterSet() { iconv_close(converter_); }

std::optional<std::string> LocaleCharacterSet::encode(char32_t character) const {
  wchar_t wide = static_cast<wchar_t>(character);
  char* in = reinterpret_cast<char*>(&wide);
  std::size_t inLeft = sizeof wide;
  char bytes[16];
  char* out = bytes;
  std::size_t outLeft = sizeof bytes;
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(bytes, static_cast<std::size_t>(out - bytes));
}

}  // namespace torvelin::platform
