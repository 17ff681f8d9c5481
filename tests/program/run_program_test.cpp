#include "program/run_program.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command_line/build_features.h"
#include "support/fake_program.h"

namespace torvelin {
namespace {

using testing::FakePlatform;
using testing::FakeProgram;

// Every message for the player reaches the messages kept in view, which a
// console window of the program's own or a message box shows once more: the
// command line's refusals, the texts that only print, the refusals of the
// run's preparation and what the run leaves to tell.
struct RunCase {
  const char* name;
  std::vector<std::string> arguments;
  std::function<void(FakePlatform&, FakeProgram&)> setUp;
  int status;
  std::string printed;  // on standard output, and kept
  std::string errors;   // on standard error, and kept
  bool logWritten;
};

void PrintTo(const RunCase& example, std::ostream* out) { *out << example.name; }

class RunProgram : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunProgram, TellsEveryMessageAndKeepsItInView) {
  const RunCase& example = GetParam();
  FakePlatform system;
  FakeProgram program(system);
  if (example.setUp) example.setUp(system, program);
  EXPECT_EQ(example.status, runProgram(program, example.arguments));
  EXPECT_EQ(std::vector<std::string>{example.printed + example.errors}, system.keptInView);
  if (system.game.streams.outputMissing) {
    EXPECT_EQ("", system.game.streams.output);
  } else if (!example.printed.empty()) {
    EXPECT_EQ(example.printed, system.game.streams.output);
  }
  EXPECT_EQ(example.errors, system.game.streams.errors);
  EXPECT_EQ(example.logWritten, system.game.files.exists("/torvelin.txt"));
}

const std::string version = versionText(testing::fakeProgramIdentity);

INSTANTIATE_TEST_SUITE_P(
    Messages, RunProgram,
    ::testing::Values(
        RunCase{"UsageError", {"--bogus"}, {}, 2, "", "racer: unknown option '--bogus' (try 'racer --help')\n", false},
        RunCase{"Version", {"--version"}, {}, 0, version, "", false},
        // Started from the desktop, a window program has no standard output:
        // the text is kept to be shown as it ends, and a listing is refused.
        RunCase{"VersionWithNoOutput", {"--version"},
                [](FakePlatform& system, FakeProgram&) { system.game.streams.outputMissing = true; }, 0, version, "",
                false},
        RunCase{"RecordsWithNoOutput", {"--records"},
                [](FakePlatform& system, FakeProgram&) { system.game.streams.outputMissing = true; }, 2, "",
                std::string("racer: --records needs a console or a file to write to: run ") +
                    (buildForWindows ? "torvelin.exe --records > records.txt in cmd"
                                     : "torvelin --records > records.txt in a terminal") +
                    ", in the game's folder\n",
                false},
        RunCase{"OutputRefusesTheVersion", {"--version"},
                [](FakePlatform& system, FakeProgram&) { system.game.streams.refuseWrites = true; }, 1, "",
                "racer: standard output refused the text\n", false},
        RunCase{"NoFailureAddress", {"--explain", "12:34"}, {}, 1, "",
                "racer: '12:34' is not a failure address; one reads SSSS:OOOO, such as 0201:0102\n", false},
        RunCase{"DirectoryMissing", {"-C", "missing"}, {}, 1, "",
                "racer: cannot enter directory 'missing': no such directory\n", false},
        RunCase{"OperandNoDirectory", {"missing"}, {}, 2, "",
                "racer: unexpected argument 'missing' (try 'racer --help')\n", false},
        // A file dropped on the program from inside a game runs that game,
        // and says so; any other file is refused with what to drop instead.
        RunCase{"LogDropped", {"/torvelin.txt"},
                [](FakePlatform& system, FakeProgram&) { system.game.files.addFile("/torvelin.txt", ""); }, 0, "",
                "racer: '/torvelin.txt' is the log of the game in '/': the report runs there\n", true},
        RunCase{"RecordFileDropped", {"/tracks/atlanta/records.txt"}, {}, 0, "",
                "racer: '/tracks/atlanta/records.txt' is a track's record file of the game in '/': the report runs "
                "there\n",
                true},
        RunCase{"OtherFileDropped", {"/tracks/notes.txt"},
                [](FakePlatform& system, FakeProgram&) { system.game.files.addFile("/tracks/notes.txt", ""); }, 2,
                "",
                std::string("racer: '/tracks/notes.txt' is a file, not a folder: ") +
                    (buildForWindows ? "drop the game's folder on the program, the folder that holds TRACKS"
                                     : "give the game's folder, the one that holds tracks") +
                    " (try 'racer --help')\n",
                false},
        RunCase{"DisplayRefused", {},
                [](FakePlatform&, FakeProgram& program) { program.displayRefusal = "no display here"; }, 1, "",
                "racer: no display here\n", false},
        RunCase{"PagesRefused", {"--save-pages", "shots"},
                [](FakePlatform&, FakeProgram& program) { program.pagesRefusal = "cannot save pages here"; }, 1, "",
                "racer: cannot save pages here\n", false},
        RunCase{"ChartsRefused", {"--history", "--chart", "charts"}, {}, 1, "", "racer: no charts in 'charts'\n",
                false},
        RunCase{"HistoryWithoutLog", {"--history"}, {}, 1, "", "racer: cannot read torvelin.txt: no such file\n",
                false},
        // A reader that went away (| head) ends a listing quietly; memory that
        // runs out is one line and status 1.
        RunCase{"ReaderGoneFromTheHistory", {"--history"},
                [](FakePlatform& system, FakeProgram&) {
                  system.game.run();
                  system.game.streams.refuseWrites = true;
                  system.game.streams.writeRefusal = platform::ErrorKind::readerGone;
                },
                0, "", "", true},
        RunCase{"MemoryRanOut", {"--history"},
                [](FakePlatform& system, FakeProgram&) {
                  system.game.run();
                  system.game.streams.memoryRunsOut = true;
                },
                1, "", "racer: memory ran out: close other programs, or run it where there is more memory\n", true},
        RunCase{"CompleteReport", {}, {}, 0, "", "", true},
        // A failed run tells its failure once more where standard error is
        // read as it is told, and nowhere else; on a terminal with the gist
        // of what to check.
        RunCase{"FailureTold", {},
                [](FakePlatform& system, FakeProgram&) {
                  system.game.files.addFile("tracks/atlanta/records.txt", "TRKNM Record_Holder\r\n");
                  system.game.streams.errorTerminal = true;
                },
                0, "",
                "racer: records.txt: Input past end of file; see racer --explain 0201:0105. The track's records.txt "
                "is not as the game writes it: it was cut, damaged or edited by hand.\n",
                true},
        // A lap time that cannot become a speed names its record file, as a
        // cut file does.
        RunCase{"LapTimeOfZeroNamesItsFile", {},
                [](FakePlatform& system, FakeProgram&) {
                  system.game.files.addFile("tracks/atlanta/records.txt", testing::recordFile("0"));
                  system.game.streams.errorTerminal = true;
                },
                0, "",
                std::string("racer: ") +
                    (buildForWindows ? "tracks\\atlanta\\records.txt" : "tracks/atlanta/records.txt") +
                    ": Division by zero; see racer --explain 0207:0301. The lap time is 0, or has no digits: no lap "
                    "was recorded there.\n",
                true},
        RunCase{"FailureUnread", {},
                [](FakePlatform& system, FakeProgram&) {
                  system.game.files.addFile("tracks/atlanta/records.txt", "TRKNM Record_Holder\r\n");
                },
                0, "", "", true},
        // Redirected, standard output is the report's display: refused, the
        // failure could not be shown there.
        RunCase{"OutputRefusesTheReport", {},
                [](FakePlatform& system, FakeProgram&) { system.game.streams.refuseWrites = true; }, 1, "",
                "racer: standard output refused the text\n", true},
        RunCase{"PagesFailedDuringTheRun", {"--save-pages", "shots"},
                [](FakePlatform&, FakeProgram& program) { program.pagesFault = "the disk is full"; }, 1, "",
                "racer: the disk is full\n", true}),
    [](const auto& test) { return std::string(test.param.name); });

// A spreadsheet is what opens a CSV on Windows, and it reads one without
// UTF-8's byte-order mark in the system's code page; a script on another
// system wants the bytes alone.
TEST(RunProgram, BeginsACsvWithAByteOrderMarkOnWindowsAlone) {
  const std::vector<std::string> commands[] = {{"--records", "--format", "csv"}, {"--history", "--format", "csv"},
                                               {"--history", "--format", "json"}};
  for (const std::vector<std::string>& arguments : commands) {
    SCOPED_TRACE(arguments[0] + " " + arguments[2]);
    FakePlatform system;
    system.game.run();
    system.game.streams.output.clear();
    FakeProgram program(system);
    EXPECT_EQ(0, runProgram(program, arguments));
    const std::string& output = system.game.streams.output;
    EXPECT_EQ(buildForWindows && arguments[2] == "csv", output.starts_with("\xef\xbb\xbf")) << output.substr(0, 20);
    EXPECT_NE(std::string::npos, output.find("Atlanta Motor Speedway"));
  }
}

}  // namespace
}  // namespace torvelin
