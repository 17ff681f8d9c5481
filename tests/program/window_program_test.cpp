#include "program/window_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/failure_stop.h"
#include "program/run_program.h"
#include "support/fake_program.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

using testing::FakePlatform;

// Run with SDL's dummy driver, which shows nothing: no display for a run.
// The window's refusals reach the player as every other message does, also
// in the messages kept in view, which torvelin-vga started from the desktop
// shows in a message box.
struct WindowProgramTest : ::testing::Test {
  FakePlatform system;
  WindowProgram program{system};
};

TEST_F(WindowProgramTest, WithoutADisplayTheReportIsRefusedBeforeAnythingIsMade) {
  EXPECT_EQ(1, runProgram(program, std::vector<std::string>{}));
  EXPECT_EQ(std::vector<std::string>{"torvelin-vga: no display to open a window on (SDL_VIDEODRIVER=dummy shows no "
                                     "window); run torvelin in a terminal instead\n"},
            system.keptInView);
  EXPECT_FALSE(system.game.files.exists("/torvelin.txt"));
}

TEST_F(WindowProgramTest, AWindowThatCannotBeOpenedIsToldAndTheRunFailsAtItsFirstScreenStep) {
  const std::unique_ptr<Console> console = program.openConsole(nullptr);
  const RunEnding ending =
      runWithFailureStop({*console, system.game.log, system.game.records, system.game.clock});
  ASSERT_TRUE(ending.failure);
  EXPECT_EQ(message::illegalFunctionCall, ending.failure->message);
  program.messages().keepInView();
  EXPECT_EQ(std::vector<std::string>{"torvelin-vga: SDL_VIDEODRIVER=dummy shows no window\n"}, system.keptInView);
}

}  // namespace
}  // namespace torvelin
