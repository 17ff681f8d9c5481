// The record reader on the real file system: the line rules, the name
// resolution and every failure the real system can be made to give.
#include "records/track_record_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <variant>

#include "platform/platform.h"
#include "records/record_test_support.h"
#include "vocabulary/run_failure.h"
#include "support/child_process.h"
#include "support/temp_directory.h"

namespace torvelin {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ChildUser;
using testing::CurrentDirectoryGuard;
using testing::nineLines;
using testing::readOutcome;
using testing::TempDirectory;
using Lines = std::array<std::string, recordLineCount>;

// The current directory relative to `base`: "." for the base itself.
std::string whereNow(const fs::path& base) {
  return fs::current_path().lexically_relative(base).string();
}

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
    EXPECT_EQ(std::get<std::string_view>(example.expected), readOutcome(reader, "tracks\\atlanta"));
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
};

void PrintTo(const LayoutCase& example, std::ostream* out) { *out << example.name; }

class NameResolution : public RecordFileOnDisk, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(NameResolution, FindsTheRecordFile) {
  for (const auto& [path, bytes] : GetParam().files) game.writeFile(path, bytes);
  std::string outcome;
  try {
    outcome = reader.readTrackRecordFile("tracks\\atlanta", [] {}).lines[0];
  } catch (const RunFailure& failure) {
    outcome = failure.message();
  }
  EXPECT_EQ(GetParam().expected, outcome);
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
                   "exact"},
        LayoutCase{"TwoCaseVariantsOfTheDirectoryAreNoMatch",
                   {{"tracks/Atlanta/records.txt", firstLine("one")},
                    {"tracks/ATLANTA/records.txt", firstLine("two")}},
                   std::string(message::pathNotFound)},
        LayoutCase{"TwoCaseVariantsOfTheFileAreNoMatch",
                   {{"tracks/atlanta/Records.txt", firstLine("one")},
                    {"tracks/atlanta/RECORDS.TXT", firstLine("two")}},
                   std::string(message::fileNotFound)},
        LayoutCase{"SimilarNameIsNoMatch", {{"tracks/atlanta2/records.txt", firstLine("x")}},
                   std::string(message::pathNotFound)}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- failures ----

// A failure case runs in a child process: some need an unprivileged user, and
// all of them leave the current directory somewhere unusual.
struct FailureCase {
  std::string_view name;
  ChildUser user = ChildUser::same;
  std::function<void(const TempDirectory&)> arrange = [](const TempDirectory&) {};
  int checkNumber = 0;  // the keyboard check that runs `atCheck`; 0 for none
  std::function<void()> atCheck = [] {};
  std::string expected;  // "message @ current directory"
};

std::vector<FailureCase> failureCases() {
  const auto remove = [](const char* path) {
    return [path](const TempDirectory& game) { fs::remove_all(game.path() / path); };
  };
  const auto setMode = [](const char* path, fs::perms mode) {
    return [path, mode](const TempDirectory& game) { fs::permissions(game.path() / path, mode); };
  };
  const std::string accessError(message::pathFileAccessError);
  return {
      {"NoTracksDirectory", ChildUser::same, remove("tracks"), 0, {},
       std::string(message::pathNotFound) + " @ ."},
      {"NoTrackDirectory", ChildUser::same, remove("tracks/atlanta"), 0, {},
       std::string(message::pathNotFound) + " @ ."},
      {"TrackDirectoryIsAFile", ChildUser::same,
       [](const TempDirectory& game) {
         fs::remove_all(game.path() / "tracks/atlanta");
         game.writeFile("tracks/atlanta", nineLines());
       },
       0, {}, std::string(message::pathNotFound) + " @ ."},
      {"NoRecordFile", ChildUser::same, remove("tracks/atlanta/records.txt"), 0, {},
       std::string(message::fileNotFound) + " @ tracks/atlanta"},
      {"RecordFileIsADirectory", ChildUser::same,
       [](const TempDirectory& game) {
         fs::remove(game.path() / "tracks/atlanta/records.txt");
         fs::create_directory(game.path() / "tracks/atlanta/records.txt");
       },
       0, {}, accessError + " @ tracks/atlanta"},
      {"NoFreeFileHandle", ChildUser::same, {}, 2,
       [] {
         const rlimit few{32, 32};
         if (::setrlimit(RLIMIT_NOFILE, &few) != 0) throw std::runtime_error("setrlimit");
         while (::dup(0) >= 0) {
         }
       },
       std::string(message::fileNotFound) + " @ tracks/atlanta"},
      {"TrackDirectoryRefusesAccess", ChildUser::unprivileged,
       setMode("tracks/atlanta", fs::perms::none), 0, {}, accessError + " @ ."},
      {"RecordFileRefusesAccess", ChildUser::unprivileged,
       setMode("tracks/atlanta/records.txt", fs::perms::owner_write), 0, {},
       accessError + " @ tracks/atlanta"},
      // The checks before the two ".." changes are the 12th and the 13th.
      {"TracksDirectoryRefusesTheWayBack", ChildUser::unprivileged, {}, 12,
       [] { fs::permissions("..", fs::perms::owner_read | fs::perms::owner_write); },
       accessError + " @ tracks/atlanta"},
      {"StartingDirectoryRefusesTheWayBack", ChildUser::unprivileged, {}, 13,
       [] { fs::permissions("..", fs::perms::owner_read | fs::perms::owner_write); },
       accessError + " @ tracks"},
      // An unlistable directory can still be entered by its exact name, but
      // then a name in another case cannot be found.
      {"UnlistableTracksDirectoryExactName", ChildUser::unprivileged,
       setMode("tracks", fs::perms::owner_write | fs::perms::owner_exec), 0, {}, "read @ ."},
      {"UnlistableTracksDirectoryOtherCase", ChildUser::unprivileged,
       [](const TempDirectory& game) {
         fs::rename(game.path() / "tracks/atlanta", game.path() / "tracks/ATLANTA");
         fs::permissions(game.path() / "tracks", fs::perms::owner_write | fs::perms::owner_exec);
       },
       0, {}, std::string(message::pathNotFound) + " @ ."},
  };
}

void PrintTo(const FailureCase& example, std::ostream* out) { *out << example.name; }

class ReadFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReadFailures, GiveTheirMessageAndLeaveTheCurrentDirectory) {
  const FailureCase& example = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own checks need free file handles in the child.
  if (example.name == "NoFreeFileHandle") GTEST_SKIP() << "needs free file handles under the sanitizer";
#endif
  TempDirectory game;
  testing::handToUnprivilegedUser(game.path());
  const std::string outcome = testing::runInChild(example.user, [&] {
    game.writeFile("tracks/atlanta/records.txt", nineLines());
    if (example.arrange) example.arrange(game);
    if (::chdir(game.path().c_str()) != 0) return std::string("cannot enter the game directory");
    const std::unique_ptr<platform::Platform> system = platform::makePlatform();
    platform::FileSystem& files = system->files();
    TrackRecordReader reader(files);
    int checks = 0;
    const std::string result = readOutcome(reader, "tracks\\atlanta", [&] {
      if (++checks == example.checkNumber) example.atCheck();
    });
    return result + " @ " + whereNow(game.path());
  });
  EXPECT_EQ(example.expected, outcome);
}

INSTANTIATE_TEST_SUITE_P(RecordFile, ReadFailures, ::testing::ValuesIn(failureCases()),
                         [](const auto& test) { return std::string(test.param.name); });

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
