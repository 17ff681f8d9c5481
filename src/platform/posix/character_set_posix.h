#pragma once

#include <iconv.h>

#include "platform/character_set.h"

namespace torvelin::platform {

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG), reached
// through iconv. The bare C or POSIX locale mostly means that no locale was
// set up, not that the terminal shows ASCII alone, so it gets UTF-8, as
// today's terminals show.
class LocaleCharacterSet final : public CharacterSet {
 public:
  // Throws SystemError when the system cannot convert to that set.
  LocaleCharacterSet();
  ~LocaleCharacterSet() override;
  LocaleCharacterSet(const LocaleCharacterSet&) = delete;
  LocaleCharacterSet& operator=(const LocaleCharacterSet&) = delete;

  std::optional<std::string> encode(char32_t character) const override;

 private:
  iconv_t converter_;
};

}  // namespace torvelin::platform
