// The record reader on the real file system: the line rules, the name
// resolution and the failures every system gives alike.
#include "records/track_record_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <variant>

#include "platform/platform.h"
#include "records/record_test_support.h"
#include "support/failure_of.h"
#include "vocabulary/run_failure.h"
#include "support/temp_directory.h"

namespace torvelin {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::CurrentDirectoryGuard;
using testing::nineLines;
using testing::failureOf;
using testing::TempDirectory;
using testing::whereNow;
using Lines = std::array<std::string, recordLineCount>;

// The browser's system files are the picked folder in memory, which the file
// system contract holds to the same rules; there is no disk to run these on.
#if !defined(__EMSCRIPTEN__)
class RecordFileOnDisk : public ::testing::Test {
 protected:
  TempDirectory game;
  CurrentDirectoryGuard inGame{game.path()};
  const std::unique_ptr<platform::Platform> system = platform::makePlatform();
  platform::FileSystem& files = system->files();
  TrackRecordReader reader{files};
};

// ---- line rules ----

struct LineCase {
  std::string_view name;
  std::string bytes;
  std::variant<Lines, std::string_view> expected;  // the lines, or the failure
};

std::string repeated(std::size_t count, char c = 'a') { return std::string(count, c); }

const std::string eightLines = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n";
const Lines oneToNine = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};

Lines linesWithFirst(std::string first) {
  Lines lines = oneToNine;
  lines[0] = std::move(first);
  return lines;
}

std::vector<LineCase> lineCases() {
  const std::string rest = "2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n";
  return {
      {"CrLfLines", eightLines + "9\r\n", oneToNine},
      {"LastLineWithoutLineEnd", eightLines + "9", oneToNine},
      {"LinesAfterTheNinthAreNeverRead", eightLines + "9\r\n10\r\n\x1A" + repeated(2000), oneToNine},
      {"LoneCrEndsALine", "1\r2\r3\r4\r5\r6\r7\r8\r9\r", oneToNine},
      {"LfAloneIsTextSoTheFileIsOneLine", "1\n2\n3\n4\n5\n6\n7\n8\n9\n", message::inputPastEndOfFile},
      {"CrRightAfterAnLfIsText", "AB\n\rCD\r\n" + rest, linesWithFirst("AB\n\rCD")},
      {"LfAfterALineEndStartsTheNextLine", "X\r\n\nY\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n",
       Lines{"X", "\nY", "3", "4", "5", "6", "7", "8", "9"}},
      {"CrLfAloneIsAnEmptyLine", "\r\n" + rest, linesWithFirst("")},
      {"CrThenOtherByteStartsTheNextLine", "1\r2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9", oneToNine},
      {"NulIsDropped", "A\0B\0\r\n"s + rest, linesWithFirst("AB")},
      {"NulAloneBeginsALine", eightLines + "\0"s, Lines{"1", "2", "3", "4", "5", "6", "7", "8", ""}},
      // The NUL lies between the LF and the CR, so the CR no longer follows
      // the LF directly and ends the line.
      {"CrAfterLfAndNulEndsTheLine", "A\n\0\r2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9"s,
       linesWithFirst("A\n")},
      {"NulAfterCrIsDroppedFromTheNextLine", "1\r\0" "2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9"s,
       oneToNine},
      {"EverythingElseIsKept", " \t\"a\",b \x7F\xFF\r\n" + rest, linesWithFirst(" \t\"a\",b \x7F\xFF")},
      {"CtrlZAfterTheNinthLineEnd", eightLines + "9\r\n\x1A", oneToNine},
      {"CtrlZInsideLineNineEndsIt", eightLines + "9ab\x1Azz\r\n", Lines{"1", "2", "3", "4", "5", "6", "7", "8", "9ab"}},
      {"CtrlZBeforeLineNineBegins", eightLines + "\x1A" "9\r\n", message::inputPastEndOfFile},
      {"CtrlZEndsTheDataForGood", "1\r\n\x1A" + rest, message::inputPastEndOfFile},
      {"EightLines", eightLines, message::inputPastEndOfFile},
      {"EmptyFile", "", message::inputPastEndOfFile},
      // The CR is the buffer's last byte and its LF the first of the next fill.
      {"CrLfSplitAcrossTheReadBuffer", repeated(recordReadBufferBytes - 1) + "\r\n" + rest,
       linesWithFirst(repeated(recordReadBufferBytes - 1))},
      {"CtrlZFirstInASecondBufferFill", eightLines + repeated(recordReadBufferBytes - eightLines.size()) + "\x1A" "zz",
       Lines{"1", "2", "3", "4", "5", "6", "7", "8", repeated(recordReadBufferBytes - eightLines.size())}},
      {"LineOfTheLongestLength", repeated(maxTextLength) + "\r\n" + rest, linesWithFirst(repeated(maxTextLength))},
      {"LineTooLong", repeated(maxTextLength + 1) + "\r\n" + rest, message::illegalFunctionCall},
      {"NulsDoNotCountTowardsTheLength", repeated(maxTextLength) + "\0\0\r\n"s + rest,
       linesWithFirst(repeated(maxTextLength))},
      {"LinesFillingTheTextStorageExactly",
       repeated(maxTextLength) + "\r\n" + repeated(maxTextLength) + "\r\n" +
           repeated(textStorageBytes - 2 * maxTextLength) + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
       Lines{repeated(maxTextLength), repeated(maxTextLength),
             repeated(textStorageBytes - 2 * maxTextLength), "", "", "", "", "", ""}},
      {"TextStorageRunsOut",
       repeated(maxTextLength) + "\r\n" + repeated(maxTextLength) + "\r\n" +
           repeated(textStorageBytes - 2 * maxTextLength + 1) + "\r\n" + rest,
       message::outOfStringSpace},
      // Line 3 reaches the length limit just as the storage fills up: the
      // line's own limit is checked first.
      {"LengthLimitComesBeforeTheStorageLimit",
       repeated(maxTextLength) + "\r\n" + repeated(textStorageBytes - 2 * maxTextLength) + "\r\n" +
           repeated(maxTextLength + 1) + "\r\n" + rest,
       message::illegalFunctionCall},
  };
}

void PrintTo(const LineCase& example, std::ostream* out) { *out << example.name; }

class LineRules : public RecordFileOnDisk, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRules, ReadsTheNineLines) {
  const LineCase& example = GetParam();
  game.writeFile("tracks/atlanta/records.txt", example.bytes);
  if (const auto* lines = std::get_if<Lines>(&example.expected)) {
    const TrackRecordFile record = reader.readTrackRecordFile("tracks\\atlanta", [] {});
    EXPECT_EQ(*lines, record.lines);
    EXPECT_EQ(".", whereNow(game.path()));
  } else {
    EXPECT_EQ(std::get<std::string_view>(example.expected), failureOf([&] { reader.readTrackRecordFile("tracks\\atlanta", [] {}); }));
    EXPECT_EQ("tracks/atlanta", whereNow(game.path()));
  }
}

INSTANTIATE_TEST_SUITE_P(RecordFile, LineRules, ::testing::ValuesIn(lineCases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(RecordFileOnDisk, EveryCallReadsTheFileAfresh) {
  game.writeFile("tracks/atlanta/records.txt", nineLines());
  EXPECT_EQ("line 9", reader.readTrackRecordFile("tracks\\atlanta", [] {}).lines[8]);
  reader.closeTrackRecordFile();
  game.writeFile("tracks/atlanta/records.txt", "changed\r\n" + nineLines());
  const TrackRecordFile record = reader.readTrackRecordFile("tracks\\atlanta", [] {});
  EXPECT_EQ("changed", record.lines[0]);
  EXPECT_EQ("line 8", record.lines[8]);
}

// ---- name resolution ----

struct LayoutCase {
  std::string_view name;
  std::vector<std::pair<std::string, std::string>> files;  // path, bytes
  std::string expected;  // the first line read, or the failure
  bool needsNamesDifferingInCase = false;
};

// Whether the file system can hold two names that differ only in case
// (Windows' cannot; it matches names ignoring case itself).
bool namesDifferInCase(const fs::path& directory) {
  std::ofstream(directory / "case-probe");
  const bool differ = !fs::exists(directory / "CASE-PROBE");
  fs::remove(directory / "case-probe");
  return differ;
}

void PrintTo(const LayoutCase& example, std::ostream* out) { *out << example.name; }

class NameResolution : public RecordFileOnDisk, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(NameResolution, FindsTheRecordFile) {
  if (GetParam().needsNamesDifferingInCase && !namesDifferInCase(game.path())) {
    GTEST_SKIP() << "this file system cannot hold names that differ only in case";
  }
  for (const auto& [path, bytes] : GetParam().files) game.writeFile(path, bytes);
  std::string firstLine;
  const std::string failure = failureOf([&] { firstLine = reader.readTrackRecordFile("tracks\\atlanta", [] {}).lines[0]; });
  EXPECT_EQ(GetParam().expected, failure == "no failure" ? firstLine : failure);
}

std::string firstLine(std::string text) { return text + "\r\n" + nineLines(); }

INSTANTIATE_TEST_SUITE_P(
    RecordFile, NameResolution,
    ::testing::Values(
        LayoutCase{"ExactNames", {{"tracks/atlanta/records.txt", firstLine("exact")}}, "exact"},
        LayoutCase{"UpperCaseCopyFromCdRom", {{"TRACKS/ATLANTA/RECORDS.TXT", firstLine("upper")}}, "upper"},
        LayoutCase{"MixedCase", {{"Tracks/atlanta/Records.Txt", firstLine("mixed")}}, "mixed"},
        LayoutCase{"ExactNameWinsOverOtherCases",
                   {{"tracks/ATLANTA/records.txt", firstLine("upper")},
                    {"tracks/atlanta/RECORDS.TXT", firstLine("other")},
                    {"tracks/atlanta/records.txt", firstLine("exact")}},
                   "exact", true},
        LayoutCase{"TwoCaseVariantsOfTheDirectoryAreNoMatch",
                   {{"tracks/Atlanta/records.txt", firstLine("one")},
                    {"tracks/ATLANTA/records.txt", firstLine("two")}},
                   std::string(message::pathNotFound), true},
        LayoutCase{"TwoCaseVariantsOfTheFileAreNoMatch",
                   {{"tracks/atlanta/Records.txt", firstLine("one")},
                    {"tracks/atlanta/RECORDS.TXT", firstLine("two")}},
                   std::string(message::fileNotFound), true},
        LayoutCase{"SimilarNameIsNoMatch", {{"tracks/atlanta2/records.txt", firstLine("x")}},
                   std::string(message::pathNotFound)}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- failures any file system gives ----

struct PortableFailureCase {
  std::string_view name;
  std::function<void(const TempDirectory&)> arrange;
  std::string expected;  // "message @ current directory"
};

std::vector<PortableFailureCase> portableFailureCases() {
  const auto remove = [](const char* path) {
    return [path](const TempDirectory& game) { fs::remove_all(game.path() / path); };
  };
  const std::string accessError(message::pathFileAccessError);
  return {
      {"NoTracksDirectory", remove("tracks"),
       std::string(message::pathNotFound) + " @ ."},
      {"NoTrackDirectory", remove("tracks/atlanta"),
       std::string(message::pathNotFound) + " @ ."},
      {"TrackDirectoryIsAFile",
       [](const TempDirectory& game) {
         fs::remove_all(game.path() / "tracks/atlanta");
         game.writeFile("tracks/atlanta", nineLines());
       },
       std::string(message::pathNotFound) + " @ ."},
      {"NoRecordFile", remove("tracks/atlanta/records.txt"),
       std::string(message::fileNotFound) + " @ tracks/atlanta"},
      {"RecordFileIsADirectory",
       [](const TempDirectory& game) {
         fs::remove(game.path() / "tracks/atlanta/records.txt");
         fs::create_directory(game.path() / "tracks/atlanta/records.txt");
       },
       accessError + " @ tracks/atlanta"},
  };
}

void PrintTo(const PortableFailureCase& example, std::ostream* out) { *out << example.name; }

class PortableReadFailures : public ::testing::TestWithParam<PortableFailureCase> {};

TEST_P(PortableReadFailures, GiveTheirMessageAndLeaveTheCurrentDirectory) {
  const PortableFailureCase& example = GetParam();
  TempDirectory game;
  game.writeFile("tracks/atlanta/records.txt", nineLines());
  example.arrange(game);
  CurrentDirectoryGuard inGame(game.path());
  const std::unique_ptr<platform::Platform> system = platform::makePlatform();
  TrackRecordReader reader(system->files());
  const std::string result = failureOf([&] { reader.readTrackRecordFile("tracks\\atlanta", [] {}); });
  EXPECT_EQ(example.expected, result + " @ " + whereNow(game.path()));
}

INSTANTIATE_TEST_SUITE_P(RecordFile, PortableReadFailures, ::testing::ValuesIn(portableFailureCases()),
                         [](const auto& test) { return std::string(test.param.name); });
#endif

// ---- field values ----

TEST(FieldValue, IsTheTextFromTheSeventhCharacter) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"Name: ", ""},
      {"Name: x", "x"},
      {"Time:   41.5, \"q\" ", "  41.5, \"q\" "},
      {"\nName:Bo", "Bo"},  // an LF at the start is the first character
  };
  for (const auto& [line, value] : cases) EXPECT_EQ(value, fieldValue(line)) << line;
}

TEST(CleanDriverName, TurnsOnlyUnderscoresIntoSpaces) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"___", "   "},
      {"Dale Racer", "Dale Racer"},
      {"_Dale__Racer_", " Dale  Racer "},
      {"a-b\t\r\n_.", "a-b\t\r\n ."},
  };
  for (const auto& [name, cleaned] : cases) EXPECT_EQ(cleaned, cleanDriverName(name)) << name;
}

}  // namespace
}  // namespace torvelin
