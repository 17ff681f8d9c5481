// The page's key presses as the program's keys: what each becomes, and which
// the browser must not act on as well.

#include "keyboard_web.h"

#include <gtest/gtest.h>

#include <string>

namespace torvelin::platform {
namespace {

struct Case {
  std::string key;
  std::string code;
  unsigned modifiers;
  bool repeated;
  PageKeyAction action;
  PageKey expected;
  bool keptFromBrowser;
};

PageKey named(Key key, std::uint8_t code = 0) { return {KeyEvent{key, code}}; }
PageKey typed(char32_t character) { return {KeyEvent{Key::Character}, character}; }

TEST(PageKeys, TurnIntoTheProgramsKeys) {
  using enum PageKeyAction;
  const Case cases[] = {
      {"a", "KeyA", 0, false, ProgramKey, typed(U'a'), true},
      {"A", "KeyA", pageShift, false, ProgramKey, typed(U'A'), true},
      {" ", "Space", 0, true, ProgramKey, typed(U' '), true},  // held down, it repeats
      {"é", "Digit2", 0, false, ProgramKey, typed(U'é'), true},
      {"€", "KeyE", pageCtrl | pageAlt | pageAltGraph, false, ProgramKey, typed(U'€'), true},  // AltGr types
      {"Enter", "NumpadEnter", 0, false, ProgramKey, named(Key::Enter), true},
      {"Backspace", "Backspace", 0, false, ProgramKey, named(Key::Backspace), true},
      {"ArrowLeft", "ArrowLeft", pageCtrl, false, ProgramKey, named(Key::CtrlLeft), true},
      {"ArrowRight", "ArrowRight", 0, false, ProgramKey, named(Key::Right), true},
      {"End", "End", pageCtrl, false, ProgramKey, named(Key::CtrlEnd), true},
      {"Home", "Home", pageCtrl, false, ProgramKey, named(Key::Unassigned), true},
      // Tab moves the focus off the screen, as on any page.
      {"Tab", "Tab", 0, false, None, {}, false},
      {"Tab", "Tab", pageShift, false, None, {}, false},
      {"Insert", "Insert", 0, false, ProgramKey, named(Key::Insert), true},
      {"PageUp", "PageUp", 0, false, ProgramKey, named(Key::PageUp), true},
      // The browser keeps its function keys; the program ignores them.
      {"F5", "F5", 0, false, ProgramKey, named(Key::Function, 5), false},
      {"F12", "F12", 0, false, ProgramKey, named(Key::Function, 12), false},
      {"F13", "F13", 0, false, None, {}, false},
      // The page's own: Ctrl+C, Ctrl+P, Ctrl+S, Pause and Ctrl+Break.
      {"c", "KeyC", pageCtrl, false, ProgramKey, named(Key::CtrlC), true},
      {"P", "KeyP", pageCtrl | pageShift, false, ProgramKey, named(Key::PrinterEcho), true},
      {"p", "KeyP", pageCtrl, true, None, {}, true},
      {"s", "KeyS", pageCtrl, false, ProgramKey, named(Key::Pause), true},
      {"Pause", "Pause", 0, false, ProgramKey, named(Key::Pause), true},
      {"Cancel", "Pause", pageCtrl, false, Break, {}, true},
      {"Pause", "Pause", pageCtrl, false, Break, {}, true},
      {"Cancel", "Pause", pageCtrl, true, None, {}, true},
      {"NumLock", "NumLock", pageCtrl, false, ProgramKey, named(Key::Pause), true},
      {"NumLock", "NumLock", 0, false, None, {}, false},
      {"PrintScreen", "PrintScreen", pageCtrl, false, ProgramKey, named(Key::PrinterEcho), true},
      // Other Ctrl and Alt combinations ring the bell, and the browser acts.
      {"r", "KeyR", pageCtrl, false, ProgramKey, named(Key::Unassigned), false},
      {"f", "KeyF", pageAlt, false, ProgramKey, named(Key::Unassigned), false},
      // The system's Cmd, the modifiers alone, dead and composing keys.
      {"c", "KeyC", pageMeta, false, None, {}, false},
      {"Shift", "ShiftLeft", pageShift, false, None, {}, false},
      {"Dead", "BracketLeft", 0, false, None, {}, false},
      {"Unidentified", "", 0, false, None, {}, false},
      {"Process", "KeyA", 0, false, None, {}, false},
  };
  for (const Case& c : cases) {
    const PageKeyPress press = translatePageKey(c.key, c.code, c.modifiers, c.repeated);
    SCOPED_TRACE(c.key + " " + c.code + " modifiers " + std::to_string(c.modifiers));
    EXPECT_EQ(c.action, press.action);
    if (c.action == ProgramKey) EXPECT_EQ(c.expected, press.key);
    EXPECT_EQ(c.keptFromBrowser, press.keptFromBrowser);
  }
}

TEST(PageKeys, QueueInOrderUntilReadAndBreakIsARequest) {
  PageKeyQueue queue;
  EXPECT_TRUE(queue.press("x", "KeyX", 0, false));
  EXPECT_FALSE(queue.press("F1", "F1", 0, false));
  EXPECT_TRUE(queue.press("Cancel", "Pause", pageCtrl, false));
  EXPECT_EQ((std::vector<PageKey>{typed(U'x'), named(Key::Function, 1)}), queue.readKeys(std::chrono::milliseconds(0)));
  EXPECT_TRUE(queue.readKeys(std::chrono::milliseconds(0)).empty());
  EXPECT_TRUE(queue.takeStopRequests().breakRequested);
  EXPECT_FALSE(queue.takeStopRequests().breakRequested);
}

TEST(PageKeys, AFullQueueDropsFurtherKeys) {
  PageKeyQueue queue;
  for (std::size_t i = 0; i < PageKeyQueue::room + 5; ++i) queue.press("a", "KeyA", 0, true);
  EXPECT_EQ(PageKeyQueue::room, queue.readKeys(std::chrono::milliseconds(0)).size());
}

}  // namespace
}  // namespace torvelin::platform
