// What the program takes from the system about the terminal: its key strings
// from terminfo and its character set from the locale.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>

#include "character_set_posix.h"
#include "terminfo_posix.h"
#include "support/temp_directory.h"

namespace torvelin::platform {
namespace {

// Sets an environment variable for one test, or unsets it (none), and puts
// the old value back at the end.
class EnvironmentGuard {
 public:
  EnvironmentGuard(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentGuard() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::optional<KeyEvent> keyOf(const KeySequences& sequences, const std::string& bytes) {
  for (const KeySequence& sequence : sequences) {
    if (sequence.bytes == bytes) return sequence.key;
  }
  return std::nullopt;
}

TEST(Terminfo, GivesTheKeyStringsOfTheTerminalInUse) {
  struct Case {
    const char* terminal;
    std::string bytes;
    std::optional<KeyEvent> key;
  } cases[] = {
      {"linux", "\x1b[[A", KeyEvent{Key::Function, 1}},
      {"linux", "\x1b[[E", KeyEvent{Key::Function, 5}},
      // The cursor keys in both modes, whichever terminfo lists.
      {"linux", "\x1b[D", KeyEvent{Key::Left}},
      {"linux", "\x1bOD", KeyEvent{Key::Left}},
      {"xterm", "\x1bOA", KeyEvent{Key::Up}},
      {"xterm", "\x1b[A", KeyEvent{Key::Up}},
      // Extended capabilities.
      {"xterm", "\x1b[1;5D", KeyEvent{Key::CtrlLeft}},
      {"rxvt-unicode", "\x1bOd", KeyEvent{Key::CtrlLeft}},
      {"rxvt-unicode", "\x1bOc", KeyEvent{Key::CtrlRight}},
      {"rxvt-unicode", "\x1b[8^", KeyEvent{Key::CtrlEnd}},
      {"rxvt-unicode", "\x1b[7~", KeyEvent{Key::Home}},
      {"screen", "\x1b[4~", KeyEvent{Key::End}},
      // A string that is no key here is not taken.
      {"linux", "\x1b[M", std::nullopt},
  };
  for (const Case& c : cases) {
    EnvironmentGuard terminal("TERM", c.terminal);
    EXPECT_EQ(c.key, keyOf(terminfoKeySequences(), c.bytes)) << c.terminal << " " << c.bytes.substr(1);
  }
  EnvironmentGuard unknown("TERM", "no-such-terminal");
  EXPECT_TRUE(terminfoKeySequences().empty());
}

TEST(Terminfo, TellsADumbTerminal) {
  struct Case {
    std::optional<std::string> terminal;
    bool dumb;
  } cases[] = {
      {std::nullopt, true}, {"", true}, {"dumb", true}, {"xterm", false}, {"linux", false},
      // A type terminfo does not know is taken to place its cursor.
      {"no-such-terminal", false},
  };
  for (const Case& c : cases) {
    EnvironmentGuard terminal("TERM", c.terminal);
    EXPECT_EQ(c.dumb, terminalIsDumb()) << c.terminal.value_or("(unset)");
  }
}

// The locale's character set is the terminal's: an 8-bit one gets its own
// bytes and nothing for the characters it lacks; the bare C locale gets
// UTF-8. The 8-bit locales are built for the test, as few systems have them.
TEST(LocaleCharacterSet, EncodesInTheLocalesCharacterSet) {
  testing::TempDirectory locales;
  const std::string build = "localedef -i de_DE -f ISO-8859-1 " + (locales.path() / "de_DE.ISO-8859-1").string() +
                            " 2>/dev/null && localedef -i ru_RU -f KOI8-R " +
                            (locales.path() / "ru_RU.KOI8-R").string() + " 2>/dev/null";
  const int status = std::system(build.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "localedef failed: " << status;
  EnvironmentGuard path("LOCPATH", locales.path().string());
  struct Case {
    const char* locale;
    char32_t character;
    std::optional<std::string> bytes;
  } cases[] = {
      {"C", U'\u00e9', "\xc3\xa9"},
      {"POSIX", U'\u2591', "\xe2\x96\x91"},
      {"de_DE.ISO-8859-1", U'\u00e9', "\xe9"},
      {"de_DE.ISO-8859-1", U'A', "A"},
      {"de_DE.ISO-8859-1", U'\u2591', std::nullopt},
      {"ru_RU.KOI8-R", U'\u2591', "\x90"},
      {"ru_RU.KOI8-R", U'\u00e9', std::nullopt},
  };
  for (const Case& c : cases) {
    EnvironmentGuard locale("LC_ALL", c.locale);
    const LocaleCharacterSet characters;
    EXPECT_EQ(c.bytes, characters.encode(c.character)) << c.locale << " U+" << std::hex << static_cast<unsigned>(c.character);
  }
}

}  // namespace
}  // namespace torvelin::platform
