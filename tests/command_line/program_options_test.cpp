#include "command_line/program_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "command_line/build_features.h"
#include "command_line/program_version.h"
#include "support/expect_throws.h"

namespace torvelin {
namespace {

// A program of the tests' own: every text the command line shows must come
// from the identity it is given.
constexpr ProgramIdentity racer{"racer", "the report in a test's own way.\n", "  Q                 quit\n"};

ProgramOptions parse(std::vector<std::string_view> arguments) {
  return parseProgramOptions(racer, arguments);
}

std::string joined(const std::vector<std::string_view>& arguments) {
  std::string text;
  for (std::string_view argument : arguments) text += std::string(argument) + ' ';
  return text;
}

TEST(ProgramOptions, AcceptedCommandLines) {
  using enum ProgramAction;
  using Directory = std::optional<std::string>;
  const struct Case {
    std::vector<std::string_view> arguments;
    ProgramAction action;
    Directory directory, savePages;
    Directory operand{};
  } cases[] = {
      {{}, Report, {}, {}},
      {{"-h"}, Help, {}, {}},
      {{"--help"}, Help, {}, {}},
      {{"-V"}, Version, {}, {}},
      {{"--version"}, Version, {}, {}},
      {{"--version", "--help"}, Version, {}, {}},  // the first of the two decides
      {{"-C", "game"}, Report, "game", {}},
      {{"-Cgame"}, Report, "game", {}},
      {{"--directory", "my game"}, Report, "my game", {}},
      {{"--directory=a=b"}, Report, "a=b", {}},     // only the first '=' separates
      {{"-C", "-h"}, Report, "-h", {}},             // a value is taken as it stands
      {{"--save-pages", "pages"}, Report, {}, "pages"},
      {{"--save-pages=pages", "-C", "game"}, Report, "game", "pages"},
      {{"-C", "game", "--"}, Report, "game", {}},
      {{"--records"}, Records, {}, {}},
      {{"--history", "-C", "game"}, History, "game", {}},
      {{"--history", "--help"}, Help, {}, {}},  // help and version come first
      {{"--watch"}, Watch, {}, {}},
      {{"--watch", "--save-pages", "obs", "-C", "game"}, Watch, "game", "obs"},
      {{"--no-log", "--watch"}, Watch, {}, {}},
      {{"--explain", "0201:0102", "--version"}, Version, {}, {}},
      {{"--explain", "0201:0102", "-C", "game"}, Explain, "game", {}},
      // One operand: the directory to run in, when it turns out to be one.
      {{"game"}, Report, {}, {}, "game"},
      {{"--save-pages", "pages", "my game"}, Report, {}, "pages", "my game"},
      {{"-"}, Report, {}, {}, "-"},
      {{"--", "-h"}, Report, {}, {}, "-h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const ProgramOptions options = parse(c.arguments);
    EXPECT_EQ(c.action, options.action);
    EXPECT_EQ(c.directory, options.directory);
    EXPECT_EQ(c.savePages, options.savePagesDirectory);
    EXPECT_EQ(c.operand, options.directoryOperand);
    EXPECT_EQ(std::ranges::find(c.arguments, "--no-log") != c.arguments.end(), options.noLog);
  }
}

// Windows' own spellings of the help; elsewhere /? is a name like any other.
TEST(ProgramOptions, SlashQuestionMarkIsTheHelpOnWindows) {
  for (std::string_view spelling : {"/?", "-?"}) {
    SCOPED_TRACE(spelling);
    if (buildForWindows) {
      EXPECT_EQ(ProgramAction::Help, parse({spelling}).action);
      EXPECT_EQ(ProgramAction::Help, parse({"-C", "game", spelling}).action);
    } else if (spelling == "/?") {
      EXPECT_EQ(std::optional<std::string>("/?"), parse({spelling}).directoryOperand);
    } else {
      EXPECT_THROW(parse({spelling}), UsageError);
    }
  }
}

// cmd hands "C:\Game\" over as C:\Game", with the blanks up to the end of
// the line after it; a POSIX name may hold a quote.
TEST(ProgramOptions, AFolderEndingInAQuoteIsTheFolderTypedOnWindows) {
  const struct Case {
    std::string_view given, onWindows;
  } cases[] = {
      {"C:\\My Games\\Game\"", "C:\\My Games\\Game\\"},
      {"C:\"", "C:\\"},  // the drive's root, not its current folder
      {"D:\\Rennen \"  \t", "D:\\Rennen \\"},
  };
  for (const Case& c : cases) {
    const std::string expected(buildForWindows ? c.onWindows : c.given);
    EXPECT_EQ(expected, parse({"-C", c.given}).directory) << c.given;
    EXPECT_EQ(expected, parse({c.given}).directoryOperand) << c.given;
    EXPECT_EQ(expected, parse({"--save-pages", c.given}).savePagesDirectory) << c.given;
    EXPECT_EQ(expected, parse({"--history", "--chart", c.given}).chartDirectory) << c.given;
  }
  EXPECT_EQ(std::optional<std::string>("0201:0102\""), parse({"--explain", "0201:0102\""}).explainAddress);
}

// What followed such a folder on the line was meant as options: the
// refusal says how to give them.
TEST(ProgramOptions, AFolderWithTheRestOfTheLineInItSaysWhatToDoOnWindows) {
  for (const std::string_view given : {"C:\\Game\" --records", "C:\\Game\" --save-pages shots", "say \"cheese\" here"}) {
    SCOPED_TRACE(given);
    if (!buildForWindows) {
      EXPECT_EQ(std::string(given), parse({given}).directoryOperand);
      continue;
    }
    for (const std::vector<std::string_view>& line : {std::vector<std::string_view>{given},
                                                      std::vector<std::string_view>{"-C", given}}) {
      try {
        parse(line);
        ADD_FAILURE() << "taken";
      } catch (const UsageError& refusal) {
        const std::string text = refusal.what();
        EXPECT_NE(std::string::npos, text.find("'" + std::string(given) + "' holds a quote")) << text;
        EXPECT_NE(std::string::npos,
                  text.find("Put the folder last, or leave off its last backslash: \"" +
                            std::string(given.substr(0, given.find('"'))) + "\""))
            << text;
      }
    }
  }
}

TEST(ProgramOptions, TheFormAndTheChartsOfTheListings) {
  using enum DataFormat;
  const struct Case {
    std::vector<std::string_view> arguments;
    DataFormat format;
    std::optional<std::string> chart;
  } cases[] = {
      {{"--history"}, text, {}},
      {{"--records", "--format", "csv"}, csv, {}},
      {{"--format=json", "--history"}, json, {}},
      {{"--history", "--format", "text"}, text, {}},
      {{"--history", "--chart", "charts"}, text, "charts"},
      {{"--league", "a", "--chart", "gaps"}, text, "gaps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const ProgramOptions options = parse(c.arguments);
    EXPECT_EQ(c.format, options.format);
    EXPECT_EQ(c.chart, options.chartDirectory);
  }
  // The page's build writes no workbook: its command line takes none.
  for (const std::vector<std::string_view>& arguments :
       {std::vector<std::string_view>{"--records", "--format", "xlsx"}, {"--league", "a", "--format=xlsx"}}) {
    SCOPED_TRACE(joined(arguments));
    if constexpr (buildWritesWorkbooks) {
      EXPECT_EQ(xlsx, parse(arguments).format);
    } else {
      EXPECT_THROW(parse(arguments), UsageError);
    }
  }
}

// --league takes every operand, before it or after, as a player's folder
// or zip; "--" ends the options, so that a folder may begin with a dash.
TEST(ProgramOptions, TheLeagueTakesEveryFolderGiven) {
  const struct Case {
    std::vector<std::string_view> arguments;
    std::vector<std::string> sources;
  } cases[] = {
      {{"--league", "league"}, {"league"}},
      {{"anna", "--league", "bert.zip", "carla"}, {"anna", "bert.zip", "carla"}},
      {{"--league", "--format", "csv", "--", "-dora", "--eve"}, {"-dora", "--eve"}},
      {{"--league", "a", "--save-pages", "pages"}, {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const ProgramOptions options = parse(c.arguments);
    EXPECT_EQ(ProgramAction::League, options.action);
    EXPECT_EQ(c.sources, options.leagueSources);
    EXPECT_FALSE(options.directoryOperand);
  }
}

TEST(ProgramOptions, RefusalsNameTheOffendingArgumentAndPointToHelp) {
  const struct Case {
    std::vector<std::string_view> arguments;
    const char* message;
  } cases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"--dir", "game"}, "unknown option '--dir'"},  // no abbreviations
      {{"-hV"}, "unknown option '-hV'"},
      {{"game", "more"}, "unexpected argument 'more'"},
      {{"--", "a", "b"}, "unexpected argument 'b'"},
      {{"-C", "a", "b"}, "unexpected argument 'b'"},  // a directory named twice over
      {{"b", "-C", "a"}, "unexpected argument 'b'"},
      {{"-C"}, "option '-C' needs a directory"},
      {{"--directory"}, "option '--directory' needs a directory"},
      {{"--save-pages"}, "option '--save-pages' needs a directory"},
      {{"-C", ""}, "option '-C' needs a directory, not an empty name"},
      {{"--directory="}, "option '--directory' needs a directory, not an empty name"},
      {{"--save-pages", ""}, "option '--save-pages' needs a directory, not an empty name"},
      {{"--history", "--format="}, "option '--format' needs a form, not an empty name"},
      {{"--records", "--format", ""}, "option '--format' needs a form, not an empty name"},
      {{"--explain="}, "option '--explain' needs an address, not an empty name"},
      {{"--history", "--chart", ""}, "option '--chart' needs a directory, not an empty name"},
      {{"--help=yes"}, "option '--help' takes no value"},
      // Every option once, flag or value, the same or not.
      {{"-C", "a", "--directory=b"}, "option '--directory' given twice"},
      {{"--records", "--records"}, "option '--records' given twice"},
      {{"-h", "--help"}, "option '--help' given twice"},
      {{"--history", "--format", "csv", "--format=csv"}, "option '--format' given twice"},
      {{"--explain", "0201:0102", "--explain", "0201:0103"}, "option '--explain' given twice"},
      {{"--help", "-x"}, "unknown option '-x'"},  // --help does not hide a mistake
      {{"--records", "--history"}, "option '--history' does not go with '--records'"},
      {{"--records", "--explain", "0201:0102"}, "option '--explain' does not go with '--records'"},
      {{"--explain", "0201:0102", "--history"}, "option '--history' does not go with '--explain'"},
      {{"--explain", "0201:0102", "--save-pages", "p"}, "option '--save-pages' does not go with '--explain'"},
      {{"--explain", "0201:0102", "--format", "csv"}, "option '--format' goes with --records, --history or --league"},
      {{"--history", "--format", "xml"},
       buildWritesWorkbooks ? "unknown form 'xml': text, csv, json or xlsx" : "unknown form 'xml': text, csv or json"},
      {{"--history", "--format"}, "option '--format' needs a form"},
      {{"--format", "csv"}, "option '--format' goes with --records, --history or --league"},
      {{"--records", "--save-pages", "pages"}, "option '--save-pages' does not go with '--records'"},
      {{"--chart", "charts"}, "option '--chart' goes with --history or --league"},
      {{"--records", "--chart", "charts"}, "option '--chart' goes with --history or --league"},
      {{"--history", "--chart"}, "option '--chart' needs a directory"},
      {{"--history", "--chart", "c", "--format", "csv"}, "option '--format' does not go with '--chart'"},
      {{"--watch", "--records"}, "option '--records' does not go with '--watch'"},
      {{"--history", "--watch"}, "option '--watch' does not go with '--history'"},
      {{"--no-log"}, "option '--no-log' goes with --watch"},
      {{"--watch", "--no-log=yes"}, "option '--no-log' takes no value"},
      {{"--watch", "--format", "csv"}, "option '--format' goes with --records, --history or --league"},
      {{"--league"}, "option '--league' needs the players' folders or zips, or a folder of them"},
      {{"--league", "a", "--records"}, "option '--records' does not go with '--league'"},
      {{"game", "other"}, "unexpected argument 'other'"},
      {{"--", "game", "other"}, "unexpected argument 'other'"},
      {{"-C", "game", "other"}, "unexpected argument 'other'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    EXPECT_TRUE(testing::throwsWithMessage<UsageError>([&] { parse(c.arguments); },
                                                       "racer: " + std::string(c.message) + " (try 'racer --help')"));
  }
}

// The texts with LF line ends, having checked that Windows' end in CR LF.
std::string withoutCarriageReturns(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_EQ(buildForWindows, i > 0 && text[i - 1] == '\r') << "line end at " << i;
    }
    if (text[i] != '\r') lines += text[i];
  }
  return lines;
}

TEST(ProgramOptions, UsageAndVersionSpeakForTheProgramGiven) {
  const std::string usage = withoutCarriageReturns(usageText(racer));
  EXPECT_EQ(0u, usage.find("Usage: racer [OPTION]... [DIR]\n"));
  EXPECT_NE(std::string::npos, usage.find(buildForWindows ? "See README-Windows.txt.\n" : "See torvelin(1).\n"));
  EXPECT_EQ(buildForWindows, usage.find("-h, --help, /?") != std::string::npos);
  EXPECT_NE(std::string::npos, usage.find("directory, racer reads\n"));
  EXPECT_NE(std::string::npos, usage.find("shows the\nthe report in a test's own way.\n\nOptions:\n"));
  EXPECT_NE(std::string::npos, usage.find("Keys:\n  Q                 quit\n\nExit status:"));
  EXPECT_EQ(std::string::npos, usage.find("torvelin "));
  for (const char* part : {"-C DIR, --directory DIR", "-h, --help", "-V, --version", "records.txt",
                           "  --save-pages DIR  also save each page as a PNG image in DIR\n"}) {
    EXPECT_NE(std::string::npos, usage.find(part)) << part;
  }
  EXPECT_EQ('\n', usage.back());
  EXPECT_EQ("racer " + std::string(programVersion) + "\n", withoutCarriageReturns(versionText(racer)));
}

}  // namespace
}  // namespace torvelin
