#include "output/plain_console.h"

#include <gtest/gtest.h>

#include "vocabulary/run_failure.h"
#include "support/memory_streams.h"

namespace torvelin {
namespace {

struct PlainConsoleTest : ::testing::Test {
  testing::MemoryStreams streams;
  PlainConsole console{streams};
};

TEST_F(PlainConsoleTest, WritesPlainTextWithCrLfAndNoColour) {
  console.prepareScreen();
  console.setColour(14);
  console.writeScreenLine("Header");
  console.writeScreenLine("");
  console.setColour(7);
  console.writeScreenLine("caf\x82 \x1b[2J");  // bytes pass through unchanged
  console.restoreDisplay();
  EXPECT_EQ("Header\r\n\r\ncaf\x82 \x1b[2J\r\n", streams.output);
}

TEST_F(PlainConsoleTest, ColourOutsideTheSixteenIsIllegal) {
  for (int colour : {-1, 16, 255}) {
    try {
      console.setColour(colour);
      ADD_FAILURE() << colour;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(message::illegalFunctionCall, failure.message());
    }
  }
  EXPECT_NO_THROW(console.setColour(0));
  EXPECT_NO_THROW(console.setColour(15));
}

TEST_F(PlainConsoleTest, PromptRepeatsUntilAnAcceptableLineAndAPageStartsOnANewLine) {
  streams.inputLines = {"one, two", "\"quoted\" tail", "fine"};
  console.waitForEnter("Press <enter> to continue...");
  EXPECT_EQ(
      "Press <enter> to continue...\r\nRedo from start\r\n"
      "Press <enter> to continue...\r\nRedo from start\r\n"
      "Press <enter> to continue...",
      streams.output);
  console.clearScreen();
  console.clearScreen();  // nothing begun: no second line end
  console.writeScreenLine("next page");
  console.restoreDisplay();
  EXPECT_TRUE(streams.output.ends_with("continue...\r\nnext page\r\n"));
}

TEST_F(PlainConsoleTest, WithoutADisplaySettingTheScreenUpIsIllegal) {
  PlainConsole withoutDisplay(streams, PlainConsole::Display::Unavailable);
  EXPECT_NO_THROW(withoutDisplay.clearScreen());
  try {
    withoutDisplay.prepareScreen();
    FAIL();
  } catch (const RunFailure& failure) {
    EXPECT_EQ(message::illegalFunctionCall, failure.message());
  }
  EXPECT_NO_THROW(console.prepareScreen());
}

TEST_F(PlainConsoleTest, InputThatRunsOutEndsTheRun) {
  try {
    console.waitForEnter("Prompt");
    FAIL();
  } catch (const RunFailure& failure) {
    EXPECT_EQ(message::inputPastEndOfFile, failure.message());
  }
  EXPECT_EQ("Prompt", streams.output);
}

TEST_F(PlainConsoleTest, RefusedOutputIsADeviceError) {
  streams.refuseWrites = true;
  console.writeScreenLine("text");  // held until the end or the next prompt
  try {
    console.restoreDisplay();
    FAIL();
  } catch (const RunFailure& failure) {
    EXPECT_EQ(message::deviceIoError, failure.message());
  }
}

}  // namespace
}  // namespace torvelin
