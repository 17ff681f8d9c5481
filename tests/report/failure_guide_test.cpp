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

struct NamedWords {
  const char* name;
  const GuideWords& words;
};
const NamedWords everyProgramsWords[] = {
    {"POSIX terminal", posixTerminalWords},     {"POSIX window", posixWindowWords},
    {"POSIX documents", posixDocumentWords},    {"Windows console", windowsConsoleWords},
    {"Windows window", windowsWindowWords},     {"Windows documents", windowsDocumentWords},
    {"page", pageWords},
};

// Every mark of the texts is one the words fill: none is left for a player
// to read.
TEST(FailureGuide, EveryAddressReadsBackAndHasItsEntryInEachProgramsWords) {
  const std::vector<FailureAddress> addresses = everyAddress();
  ASSERT_FALSE(addresses.empty());
  std::set<std::string> texts;
  for (const FailureAddress address : addresses) {
    const std::string text = addressText(address);
    EXPECT_TRUE(texts.insert(text).second);
    EXPECT_EQ(address, parseAddress(text));
    for (const NamedWords& program : everyProgramsWords) {
      SCOPED_TRACE(text + " in the words of the " + program.name);
      const std::optional<std::string> entry = explainAddress(address, program.words);
      // Only a program with a suspend reaches the suspend's place.
      if (address.place == FailurePlace::suspendRefused && program.words.suspendKey.empty()) {
        EXPECT_FALSE(entry);
        continue;
      }
      ASSERT_TRUE(entry);
      EXPECT_TRUE(entry->starts_with(text + ": "));
      for (std::string_view message : messagesAt(address)) EXPECT_NE(std::string::npos, entry->find(message));
      EXPECT_TRUE(entry->ends_with("\n"));
      EXPECT_EQ(std::string::npos, entry->find('{')) << *entry;
    }
  }
}

TEST(FailureGuide, TheDocumentListsEveryAddressTheSystemsProgramsReach) {
  for (const NamedWords& system : {everyProgramsWords[2], everyProgramsWords[5]}) {
    SCOPED_TRACE(system.name);
    const std::string document = failureGuideDocument("torvelin", system.words);
    EXPECT_EQ(std::string::npos, document.find('{'));
    for (const FailureAddress address : everyAddress()) {
      const bool listed = document.find("| " + addressText(address) + " | ") != std::string::npos;
      EXPECT_EQ(explainAddress(address, system.words).has_value(), listed) << addressText(address);
    }
  }
}

// Each system's entries speak its own words and none of another's.
TEST(FailureGuide, AnEntryIsInTheWordsOfTheProgramItIsReadIn) {
  using enum ReportStep;
  using enum FailurePlace;
  const struct {
    FailureAddress address;
    const NamedWords& program;
    std::vector<std::string_view> says;
    std::vector<std::string_view> neverSays;
  } cases[] = {
      {{rowReadRecordFile, enterTrackDirectory}, everyProgramsWords[0],
       {"tracks/atlanta", "-C DIR", "check its permissions"}, {"drop", "tracks\\atlanta"}},
      {{rowReadRecordFile, enterTrackDirectory}, everyProgramsWords[3],
       {"tracks\\atlanta", "drop that folder on the program", "Security tab of its Properties", "folder"},
       {"-C DIR", "permissions", "tracks/atlanta", "directory"}},
      {{pauseWaitForEnter, plainInputEnded}, everyProgramsWords[0], {"printf '\\n\\n\\n'", "terminal"}, {"echo."}},
      {{pauseWaitForEnter, plainInputEnded}, everyProgramsWords[3],
       {"(echo.&echo.&echo.) | torvelin.exe", "not the console"}, {"printf", "terminal"}},
      {{rowScreenWrite, printerRefused}, everyProgramsWords[0], {"Ctrl+P switches", "print spooler"},
       {"Windows", "PrtSc"}},
      {{rowScreenWrite, printerRefused}, everyProgramsWords[4], {"Ctrl+PrtSc switches", "Windows has a default printer"},
       {"spooler", "Linux", "Ctrl+P "}},
      {{rowScreenWrite, printerRefused}, everyProgramsWords[3], {"Ctrl+P switches", "default printer"},
       {"spooler", "Linux"}},
      {{rowScreenWrite, suspendRefused}, everyProgramsWords[0], {"suspend (Ctrl+Z)"}, {}},
      {{bannerLogOpen, openLog}, everyProgramsWords[0], {"mounted read-only"}, {"Properties"}},
      {{bannerLogOpen, openLog}, everyProgramsWords[3], {"Read-only is ticked in its Properties", "write-protected"},
       {"mounted", "directory", "a link"}},
      {{bannerLogOpen, createLog}, everyProgramsWords[3], {"Program Files", "Documents"}, {"make it writable"}},
  };
  for (const auto& [address, program, says, neverSays] : cases) {
    const std::string entry = explainAddress(address, program.words).value_or("");
    // The entry is wrapped: its words are read as one line.
    std::string joined;
    for (const char c : entry) joined += c == '\n' ? ' ' : c;
    SCOPED_TRACE(addressText(address) + " in the words of the " + program.name + ": " + joined);
    for (const std::string_view words : says) EXPECT_NE(std::string::npos, joined.find(words)) << words;
    for (const std::string_view words : neverSays) EXPECT_EQ(std::string::npos, joined.find(words)) << words;
  }
}

TEST(FailureGuide, AnEntryFitsAnEightyColumnTerminal) {
  const std::string entry =
      *explainAddress({ReportStep::rowReadRecordFile, FailurePlace::enterTrackDirectory}, posixTerminalWords);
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
  EXPECT_FALSE(explainAddress({ReportStep::rowLogOpen, FailurePlace::printerRefused}, posixTerminalWords));
  EXPECT_FALSE(explainAddress({ReportStep::sectionRowsColour, FailurePlace::colourOutOfRange}, posixTerminalWords));
  EXPECT_FALSE(explainAddress({static_cast<ReportStep>(0xFFFF), FailurePlace::terminalRefused}, posixTerminalWords));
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
