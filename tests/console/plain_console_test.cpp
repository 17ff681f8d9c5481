#include "console/plain_console.h"

#include <gtest/gtest.h>

#include "support/failure_of.h"
#include "vocabulary/run_failure.h"
#include "vocabulary/track_table.h"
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
    EXPECT_EQ(message::illegalFunctionCall, testing::failureOf([&] { console.setColour(colour); })) << colour;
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

// The screen the display would show, for the pages: prompts with their
// repeats, and rows laid out where the display wraps the name, while the
// text stream keeps its own layout.
TEST_F(PlainConsoleTest, KeepsTheScreenAsTheDisplayShowsItAndAPageAtEveryPrompt) {
  struct Pages final : PageSink {
    std::vector<std::vector<std::string>> shown;
    void savePage(const ScreenModel& screen) noexcept override {
      std::vector<std::string> rows;
      for (int row = 1; row <= screen.row(); ++row) rows.push_back(screen.rowText(row));
      shown.push_back(rows);
    }
  } pages;
  PlainConsole keeping(streams, PlainConsole::Display::Text, nullptr, &pages);
  keeping.prepareScreen();
  const TrackEntry& track = trackTable()[0];
  keeping.writeScreenRow({std::string(85, 'n'), &track, "31123"});
  streams.inputLines = {"a,b", ""};
  keeping.waitForEnter("P:");
  keeping.writeStopText("*Break*");

  ASSERT_EQ(2u, pages.shown.size());
  EXPECT_EQ(std::string(80, 'n'), pages.shown[0][0]);
  EXPECT_EQ(std::string(5, 'n') + std::string(17, ' ') + std::string(track.displayName.substr(0, 10)),
            pages.shown[0][1].substr(0, 32));
  EXPECT_EQ("P:", pages.shown[0][2]);
  EXPECT_EQ((std::vector<std::string>{"Redo from start", "P:"}),
            std::vector<std::string>(pages.shown[1].begin() + 3, pages.shown[1].end()));
  EXPECT_EQ("P:*Break*", keeping.screen().rowText(5));
  EXPECT_EQ(stopTextColour, keeping.screen().cell(5, 3).colour);
  EXPECT_EQ(15, keeping.screen().cell(5, 1).colour);
  // The stream counts the name as the log does: past column 22, so the
  // rest of the row goes on a line of its own.
  EXPECT_TRUE(streams.output.starts_with(std::string(85, 'n') + "\r\n" + std::string(22, ' ') +
                                         std::string(track.displayName.substr(0, 10))))
      << streams.output;
  keeping.clearScreen();
  EXPECT_EQ("", keeping.screen().rowText(1));
}

TEST_F(PlainConsoleTest, WithoutADisplaySettingTheScreenUpIsIllegal) {
  PlainConsole withoutDisplay(streams, PlainConsole::Display::Unavailable);
  EXPECT_NO_THROW(withoutDisplay.clearScreen());
  EXPECT_EQ(message::illegalFunctionCall, testing::failureOf([&] { withoutDisplay.prepareScreen(); }));
  EXPECT_NO_THROW(console.prepareScreen());
}

TEST_F(PlainConsoleTest, InputThatRunsOutEndsTheRun) {
  EXPECT_EQ(message::inputPastEndOfFile, testing::failureOf([&] { console.waitForEnter("Prompt"); }));
  EXPECT_EQ("Prompt", streams.output);
}

TEST_F(PlainConsoleTest, RefusedOutputIsADeviceError) {
  streams.refuseWrites = true;
  console.writeScreenLine("text");  // held until the end or the next prompt
  EXPECT_EQ(message::deviceIoError, testing::failureOf([&] { console.restoreDisplay(); }));
}

}  // namespace
}  // namespace torvelin
