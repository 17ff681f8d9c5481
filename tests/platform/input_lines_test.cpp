#include "platform/input_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace torvelin::platform {
namespace {

// Every line the input gives, each block handed over as the system would.
std::vector<std::optional<std::string>> linesOf(const std::vector<std::string>& blocks, int reads) {
  InputLines lines;
  std::size_t nextBlock = 0;
  const auto readBlock = [&](std::span<char> buffer) -> std::size_t {
    if (nextBlock == blocks.size()) return 0;
    const std::string& block = blocks[nextBlock++];
    const std::size_t size = std::min(block.size(), buffer.size());
    block.copy(buffer.data(), size);
    return size;
  };
  std::vector<std::optional<std::string>> taken;
  for (int read = 0; read < reads; ++read) taken.push_back(lines.next(readBlock));
  return taken;
}

struct LinesCase {
  const char* name;
  std::vector<std::string> blocks;
  std::vector<std::optional<std::string>> expected;
};

class InputLinesTable : public ::testing::TestWithParam<LinesCase> {};

TEST_P(InputLinesTable, CutsTheInputIntoTheLinesThePromptsTake) {
  const LinesCase& example = GetParam();
  EXPECT_EQ(example.expected, linesOf(example.blocks, static_cast<int>(example.expected.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Input, InputLinesTable,
    ::testing::Values(
        LinesCase{"NothingAtAll", {}, {std::nullopt, std::nullopt}},
        LinesCase{"LineFeedEnds", {"a\nb\n"}, {"a", "b", std::nullopt}},
        LinesCase{"CarriageReturnBeforeTheLineFeedIsDropped", {"a\r\n\r\n"}, {"a", "", std::nullopt}},
        LinesCase{"CarriageReturnElsewhereIsKept", {"a\rb\n"}, {"a\rb", std::nullopt}},
        LinesCase{"LastLineWithoutALineEndCounts", {"a\nlast"}, {"a", "last", std::nullopt}},
        LinesCase{"LastLineOfACarriageReturnAloneIsEmpty", {"\r"}, {"", std::nullopt}},
        LinesCase{"LinesAcrossBlocks", {"ab", "c\r", "\nd", "\n"}, {"abc", "d", std::nullopt}},
        LinesCase{"SeveralLinesInOneBlockAreKeptForLater", {"1\n2\n3\n"}, {"1", "2", "3", std::nullopt}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(InputLines, ALineLongerThanAnyAnswerKeepsItsBeginningAndTheNextLineFollows) {
  const std::string beginning(InputLines::longestKeptLine, 'x');
  std::vector<std::string> blocks;
  for (int block = 0; block < 40; ++block) blocks.push_back(std::string(512, 'x'));  // 20 KiB of one line
  blocks.push_back("yyy\nnext\n");
  const auto lines = linesOf(blocks, 3);
  EXPECT_EQ(beginning, lines[0]);
  EXPECT_EQ("next", lines[1]);
  EXPECT_EQ(std::nullopt, lines[2]);
}

TEST(InputLines, TheEndOfTheInputIsNotAskedForAgain) {
  InputLines lines;
  int reads = 0;
  const auto readBlock = [&](std::span<char>) -> std::size_t {
    ++reads;
    return 0;
  };
  EXPECT_EQ(std::nullopt, lines.next(readBlock));
  EXPECT_EQ(std::nullopt, lines.next(readBlock));
  EXPECT_EQ(1, reads);  // a terminal's end of input (Ctrl+D) is taken once, as a pipe's
}

}  // namespace
}  // namespace torvelin::platform
