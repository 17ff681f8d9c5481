#include "terminfo_posix.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace torvelin::platform {
namespace {

struct CapabilityKey {
  const char* capability;
  KeyEvent key;
};

// The capabilities of the keys that mean something here. Shift keeps the
// plain key; the extended names with a 5 are the Ctrl forms.
constexpr CapabilityKey capabilityKeys[] = {
    {"kcuu1", {Key::Up}},           {"kcud1", {Key::Down}},         {"kcub1", {Key::Left}},
    {"kcuf1", {Key::Right}},        {"khome", {Key::Home}},         {"kend", {Key::End}},
    {"kich1", {Key::Insert}},       {"kdch1", {Key::Delete}},       {"kent", {Key::Enter}},
    {"kLFT5", {Key::CtrlLeft}},     {"kRIT5", {Key::CtrlRight}},    {"kEND5", {Key::CtrlEnd}},
    {"kLFT", {Key::Left}},          {"kRIT", {Key::Right}},         {"kUP", {Key::Up}},
    {"kDN", {Key::Down}},           {"kHOM", {Key::Home}},          {"kEND", {Key::End}},
    {"kIC", {Key::Insert}},         {"kDC", {Key::Delete}},         {"kUP5", {Key::Up}},
    {"kDN5", {Key::Down}},          {"kHOM5", {Key::Unassigned}},   {"kpp", {Key::PageUp}},
    {"knp", {Key::PageDown}},     {"kcbt", {Key::Unassigned}},    {"kf1", {Key::Function, 1}},
    {"kf2", {Key::Function, 2}},    {"kf3", {Key::Function, 3}},    {"kf4", {Key::Function, 4}},
    {"kf5", {Key::Function, 5}},    {"kf6", {Key::Function, 6}},    {"kf7", {Key::Function, 7}},
    {"kf8", {Key::Function, 8}},    {"kf9", {Key::Function, 9}},    {"kf10", {Key::Function, 10}},
    {"kf11", {Key::Function, 11}},  {"kf12", {Key::Function, 12}},
};

// The keys whose string changes with the cursor-key mode: terminfo gives one
// mode, "ESC [" and "ESC O" before the same letter.
bool hasCursorKeyModes(std::string_view capability) {
  return capability == "kcuu1" || capability == "kcud1" || capability == "kcub1" || capability == "kcuf1" ||
         capability == "khome" || capability == "kend";
}

// The string of a capability; none where the entry lacks it or it is no
// string capability.
std::string_view stringCapability(const char* capability) {
  const char* value = tigetstr(capability);
  if (value == nullptr || value == reinterpret_cast<const char*>(std::intptr_t{-1})) return {};
  return value;
}

// Reads the entry of TERM; false when terminfo has none. A status pointer
// keeps the library from printing or exiting when it has none.
bool loadEntry() {
  int status = 0;
  return setupterm(nullptr, STDOUT_FILENO, &status) == OK;
}

}  // namespace

bool terminalIsDumb() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return true;
  if (!loadEntry()) return false;
  const bool placesCursor = !stringCapability("cup").empty();
  del_curterm(cur_term);
  return !placesCursor;
}

KeySequences terminfoKeySequences() {
  if (!loadEntry()) return {};
  KeySequences sequences;
  for (const CapabilityKey& known : capabilityKeys) {
    const std::string_view bytes = stringCapability(known.capability);
    if (bytes.empty()) continue;
    sequences.push_back({std::string(bytes), known.key});
    const bool letterForm = bytes.size() == 3 && bytes[0] == '\x1b' && (bytes[1] == '[' || bytes[1] == 'O');
    if (letterForm && hasCursorKeyModes(known.capability)) {
      std::string otherMode(bytes);
      otherMode[1] = bytes[1] == '[' ? 'O' : '[';
      sequences.push_back({std::move(otherMode), known.key});
    }
  }
  del_curterm(cur_term);
  return sequences;
}

}  // namespace torvelin::platform
