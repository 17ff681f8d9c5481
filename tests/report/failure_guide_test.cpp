#include "report/failure_guide.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace torvelin {
namespace {

// A number given twice would make two steps, or two places, one address.
TEST(FailureGuide, EveryStepAndEveryPlaceHasANumberOfItsOwn) {
  std::set<std::uint16_t> steps;
  for (const StepEntry& entry : reportStepEntries()) {
    EXPECT_TRUE(steps.insert(static_cast<std::uint16_t>(entry.step)).second)
        << "step " << addressText({entry.step, FailurePlace{}}) << " is listed twice";
    EXPECT_FALSE(entry.doing.empty());
  }
  std::set<std::uint16_t> places;
  for (const PlaceEntry& entry : failurePlaceEntries()) {
    EXPECT_TRUE(places.insert(static_cast<std::uint16_t>(entry.place)).second)
        << "place " << addressText({ReportStep{}, entry.place}) << " is listed twice";
    EXPECT_FALSE(entry.failed.empty());
    EXPECT_FALSE(entry.messages[0].empty());
    EXPECT_FALSE(entry.check.empty());
  }
}

TEST(FailureGuide, EveryAddressReadsBackAndHasItsEntry) {
  const std::vector<FailureAddress> addresses = everyAddress();
  ASSERT_FALSE(addresses.empty());
  std::set<std::string> texts;
  for (const FailureAddress address : addresses) {
    const std::string text = addressText(address);
    SCOPED_TRACE(text);
    EXPECT_TRUE(texts.insert(text).second);
    EXPECT_EQ(address, parseAddress(text));
    const std::optional<std::string> entry = explainAddress(address);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->starts_with(text + ": "));
    for (std::string_view message : messagesAt(address)) EXPECT_NE(std::string::npos, entry->find(message));
    EXPECT_TRUE(entry->ends_with("\n"));
  }
}

TEST(FailureGuide, TheDocumentListsEveryAddress) {
  const std::string document = failureGuideDocument("torvelin");
  for (const FailureAddress address : everyAddress()) {
    EXPECT_NE(std::string::npos, document.find("| " + addressText(address) + " | ")) << addressText(address);
  }
}

TEST(FailureGuide, AnEntryFitsAnEightyColumnTerminal) {
  const std::string entry = *explainAddress({ReportStep::rowReadRecordFile, FailurePlace::enterTrackDirectory});
  EXPECT_TRUE(entry.starts_with("0201:0102: Path not found, Path/File access error\n"));
  EXPECT_NE(std::string::npos, entry.find("-C DIR"));
  std::size_t lineStart = 0;
  for (std::size_t end = entry.find('\n'); end != std::string::npos; end = entry.find('\n', lineStart)) {
    EXPECT_LE(end - lineStart, 79u) << entry.substr(lineStart, end - lineStart);
    lineStart = end + 1;
  }
}

TEST(FailureGuide, OnlyAnAddressARunCanShowIsExplained) {
  // The printer is never echoed to while the log is opened; colours are
  // always in range.
  EXPECT_FALSE(explainAddress({ReportStep::rowLogOpen, FailurePlace::printerRefused}));
  EXPECT_FALSE(explainAddress({ReportStep::sectionRowsColour, FailurePlace::colourOutOfRange}));
  EXPECT_FALSE(explainAddress({static_cast<ReportStep>(0xFFFF), FailurePlace::terminalRefused}));
  EXPECT_TRUE(messagesAt({ReportStep::rowLogOpen, FailurePlace::printerRefused}).empty());
}

TEST(FailureGuide, ParsesFourHexDigitsAColonAndFourInEitherCase) {
  EXPECT_EQ((FailureAddress{ReportStep::pauseWaitForEnter, FailurePlace::plainInputEnded}), parseAddress("010E:0405"));
  EXPECT_EQ((FailureAddress{ReportStep::pauseWaitForEnter, FailurePlace::plainInputEnded}), parseAddress("010e:0405"));
  for (std::string_view bad : {"", "10E:0405", "010E0405", "010E-0405", "010E:04050", "010G:0405", " 010E:0405",
                               "010E:040"}) {
    EXPECT_FALSE(parseAddress(bad)) << bad;
  }
}

}  // namespace
}  // namespace torvelin
