// The console's control handler, called directly: Wine cannot deliver
// Ctrl+Break or a closing window to a program, so nothing here comes from a
// real key.

#include "stop_requests_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace torvelin::platform {
namespace {

bool woken(const ConsoleControlWatch& watch) { return ::WaitForSingleObject(watch.wakeEvent(), 0) == WAIT_OBJECT_0; }

TEST(ConsoleControlWatch, CtrlBreakAndCtrlCAreABreakTakenOnce) {
  ConsoleControlWatch watch;
  for (const DWORD event : {DWORD{CTRL_BREAK_EVENT}, DWORD{CTRL_C_EVENT}}) {
    EXPECT_FALSE(woken(watch));
    EXPECT_EQ(TRUE, handleConsoleControl(event));
    EXPECT_TRUE(woken(watch));
    const StopRequests requests = watch.take();
    EXPECT_TRUE(requests.breakRequested) << event;
    EXPECT_FALSE(requests.termination);
    EXPECT_FALSE(woken(watch));
    EXPECT_FALSE(watch.take().breakRequested);
  }
}

// The handler itself holds a closing window open while the program ends,
// so only the recording is called here.
TEST(ConsoleControlWatch, TheEndsOfTheSessionAreTerminationsTheFirstWinning) {
  ConsoleControlWatch watch;
  EXPECT_TRUE(recordConsoleControl(CTRL_CLOSE_EVENT));
  EXPECT_TRUE(recordConsoleControl(CTRL_SHUTDOWN_EVENT));
  const StopRequests closed = watch.take();
  ASSERT_TRUE(closed.termination);
  EXPECT_EQ(TerminationRequest::Cause::hangUp, closed.termination->cause());
  EXPECT_FALSE(closed.breakRequested);

  EXPECT_TRUE(recordConsoleControl(CTRL_LOGOFF_EVENT));
  const StopRequests loggedOff = watch.take();
  ASSERT_TRUE(loggedOff.termination);
  EXPECT_EQ(TerminationRequest::Cause::terminate, loggedOff.termination->cause());
  EXPECT_FALSE(watch.take().termination);
}

TEST(ConsoleControlWatch, AnEventItDoesNotKnowIsPassedOn) {
  ConsoleControlWatch watch;
  EXPECT_EQ(FALSE, handleConsoleControl(42));
  EXPECT_FALSE(woken(watch));
}

}  // namespace
}  // namespace torvelin::platform
