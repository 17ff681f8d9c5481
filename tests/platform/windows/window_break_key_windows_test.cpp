// The watch of Ctrl+Break's own key code, given key messages posted to the
// thread's own queue and taken from it as a window's toolkit takes them.

#include "platform/window_break_key.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace torvelin::platform {
namespace {

constexpr LPARAM keyWasDown = LPARAM{1} << 30;

void post(WPARAM key, LPARAM details = 1) {
  ASSERT_TRUE(::PostThreadMessageW(::GetCurrentThreadId(), WM_KEYDOWN, key, details));
}

void take(UINT removal) {
  MSG message{};
  ASSERT_TRUE(::PeekMessageW(&message, nullptr, 0, 0, removal));
  EXPECT_EQ(UINT{WM_KEYDOWN}, message.message);
}

class WindowBreakKey : public ::testing::Test {
 protected:
  // A thread has a message queue once it asks for a message.
  static void SetUpTestSuite() {
    MSG message{};
    ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  }
};

TEST_F(WindowBreakKey, ThePressOfItsOwnCodeIsSeenOnceWhenTaken) {
  ASSERT_TRUE(WindowBreakKeyWatch::breakKeyHasItsOwnCode());
  WindowBreakKeyWatch watch;
  EXPECT_FALSE(watch.takePress());
  post(VK_CANCEL);
  take(PM_NOREMOVE);
  EXPECT_FALSE(watch.takePress()) << "a message only looked at is not taken yet";
  take(PM_REMOVE);
  EXPECT_TRUE(watch.takePress());
  EXPECT_FALSE(watch.takePress());
}

TEST_F(WindowBreakKey, NeitherTheKeyHeldDownNorAnotherKeyIsAPress) {
  WindowBreakKeyWatch watch;
  post(VK_CANCEL, keyWasDown | 1);
  take(PM_REMOVE);
  post(VK_PAUSE);
  take(PM_REMOVE);
  post(VK_SCROLL);
  take(PM_REMOVE);
  EXPECT_FALSE(watch.takePress());
}

}  // namespace
}  // namespace torvelin::platform
