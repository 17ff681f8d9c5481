#include "command_line/program_options.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "command_line/build_features.h"
#include "command_line/program_version.h"

namespace torvelin {
namespace {

// Holds the text of --format until the whole line is read.
struct ReadOptions : ProgramOptions {
  std::optional<std::string> formatName;
};

using ValueField = std::optional<std::string> ReadOptions::*;
using FlagField = bool ReadOptions::*;

// `before` and `after` frame the offending argument, which is shown quoted.
UsageError usageRefusal(const ProgramIdentity& program, std::string_view before, std::string_view argument,
                        std::string_view after) {
  const std::string name(program.name);
  return UsageError(name + ": " + std::string(before) + " '" + std::string(argument) + "'" + std::string(after) +
                    " (try '" + name + " --help')");
}

// One option: a flag chooses an action or sets a field, a value option
// fills a field (and may choose an action too). Every option has a long
// name; '\0' stands for no short one.
struct OptionDefinition {
  char shortName;
  std::string_view longName;
  ProgramAction action;
  ValueField value;
  std::string_view valueNeeded;  // what a value option without its value is told it needs
  FlagField flag = nullptr;
};

constexpr OptionDefinition optionTable[] = {
    {'h', "help", ProgramAction::Help, nullptr, ""},
    {'V', "version", ProgramAction::Version, nullptr, ""},
    {'C', "directory", ProgramAction::Report, &ProgramOptions::directory, "a directory"},
    {'\0', "save-pages", ProgramAction::Report, &ProgramOptions::savePagesDirectory, "a directory"},
    {'\0', "explain", ProgramAction::Explain, &ProgramOptions::explainAddress, "an address"},
    {'\0', "records", ProgramAction::Records, nullptr, ""},
    {'\0', "history", ProgramAction::History, nullptr, ""},
    {'\0', "league", ProgramAction::League, nullptr, ""},
    {'\0', "format", ProgramAction::Report, &ReadOptions::formatName, "a form"},
    {'\0', "chart", ProgramAction::Report, &ProgramOptions::chartDirectory, "a directory"},
    {'\0', "watch", ProgramAction::Watch, nullptr, ""},
    {'\0', "no-log", ProgramAction::Report, nullptr, "", &ProgramOptions::noLog},
};

constexpr struct {
  std::string_view name;
  DataFormat format;
} formatNames[] = {{"text", DataFormat::text},
                   {"csv", DataFormat::csv},
                   {"json", DataFormat::json},
                   {buildWritesWorkbooks ? "xlsx" : "", DataFormat::xlsx}};

// The actions asked for over anything else on the line: the first of them
// decides, and the rest of the line is only read for mistakes.
constexpr bool decidesAlone(ProgramAction action) {
  return action == ProgramAction::Help || action == ProgramAction::Version;
}


const OptionDefinition* findOption(auto matches) {
  const auto found = std::find_if(std::begin(optionTable), std::end(optionTable), matches);
  return found == std::end(optionTable) ? nullptr : &*found;
}

// In cmd, -C "C:\My Games\Game\" reaches the program as C:\My Games\Game":
// the C runtime reads a backslash before a quote as a quote in the name, and
// the blanks after it, up to the end of the line, as part of it too. No
// Windows name holds a quote or ends in a blank, so a folder that ends so is
// the folder the player typed, ending in its backslash.
std::string folderAsTyped(std::string_view argument) {
  std::string folder(argument);
  const std::size_t last = folder.find_last_not_of(" \t");
  if (buildForWindows && last != std::string::npos && folder[last] == '"') {
    folder.resize(last);
    folder += '\\';
  }
  return folder;
}

// Walks the arguments once, in order.
class OptionReader {
 public:
  OptionReader(const ProgramIdentity& program, std::span<const std::string_view> arguments)
      : program_(program), arguments_(arguments) {}

  ProgramOptions read() {
    while (next_ < arguments_.size()) {
      const std::string_view argument = arguments_[next_++];
      if (argument == "--") {
        while (next_ < arguments_.size()) takeOperand(arguments_[next_++]);
      } else if (buildForWindows && (argument == "/?" || argument == "-?")) {
        take(optionTable[0], argument, std::nullopt);
      } else if (argument.starts_with("--")) {
        readLongOption(argument);
      } else if (argument.size() > 1 && argument.front() == '-') {
        readShortOption(argument);
      } else {
        takeOperand(argument);
      }
    }
    return finished();
  }

 private:
  // `before` and `after` frame the offending argument, which is shown quoted.
  [[noreturn]] void refuse(std::string_view before, std::string_view argument, std::string_view after = "") const {
    throw usageRefusal(program_, before, argument, after);
  }

  // --name, --name VALUE or --name=VALUE.
  void readLongOption(std::string_view argument) {
    const std::size_t equals = argument.find('=');
    const std::string_view spelling = argument.substr(0, equals);
    const OptionDefinition* option =
        findOption([&](const OptionDefinition& o) { return spelling.substr(2) == o.longName; });
    if (option == nullptr) refuse("unknown option", spelling);
    if (equals == std::string_view::npos) {
      take(*option, spelling, std::nullopt);
    } else {
      take(*option, spelling, argument.substr(equals + 1));
    }
  }

  // -x, -x VALUE or -xVALUE.
  void readShortOption(std::string_view argument) {
    const OptionDefinition* option = findOption([&](const OptionDefinition& o) {
      return o.shortName != '\0' && o.shortName == argument[1];
    });
    if (option == nullptr || (option->value == nullptr && argument.size() > 2)) {
      refuse("unknown option", argument);
    }
    const std::string_view spelling = argument.substr(0, 2);
    if (argument.size() > 2) {
      take(*option, spelling, argument.substr(2));
    } else {
      take(*option, spelling, std::nullopt);
    }
  }

  // One operand at most, the directory to run in; --league takes any
  // number, its players' folders.
  void takeOperand(std::string_view argument) {
    operands_.push_back(folderOf(argument));
  }

  // A folder's name as the player typed it. In cmd, "C:\Game\" --records
  // reaches the program as one argument, C:\Game" --records: no Windows
  // name holds a quote, so what follows one was meant as more arguments.
  std::string folderOf(std::string_view argument) const {
    const std::size_t quote = argument.find('"');
    if (buildForWindows && quote != std::string_view::npos &&
        argument.find_first_not_of(" \t", quote + 1) != std::string_view::npos) {
      const std::string name(program_.name);
      throw UsageError(name + ": the folder '" + std::string(argument) +
                       "' holds a quote, which no Windows name does: a folder that ends in a backslash before "
                       "its closing quote takes the rest of the line in cmd. Put the folder last, or leave off "
                       "its last backslash: \"" + std::string(argument.substr(0, quote)) + "\" (try '" + name +
                       " --help')");
    }
    return folderAsTyped(argument);
  }

  void placeOperands() {
    if (options_.action == ProgramAction::League) {
      if (operands_.empty()) refuse("option", "--league", " needs the players' folders or zips, or a folder of them");
      options_.leagueSources = operands_;
      return;
    }
    if (operands_.size() > 1) refuse("unexpected argument", operands_[1]);
    if (operands_.empty()) return;
    if (options_.directory) refuse("unexpected argument", operands_.front());
    options_.directoryOperand = operands_.front();
  }

  // Every option is taken once: a second one, in either spelling, is a
  // mistake whether it repeats the first or not.
  void take(const OptionDefinition& option, std::string_view spelling,
            std::optional<std::string_view> attachedValue) {
    const auto index = static_cast<std::size_t>(&option - std::begin(optionTable));
    if (given_[index]) refuse("option", spelling, " given twice");
    given_[index] = true;
    if (option.action != ProgramAction::Report) chooseAction(option, spelling);
    if (option.value == nullptr) {
      if (attachedValue) refuse("option", spelling, " takes no value");
      if (option.flag != nullptr) options_.*option.flag = true;
      return;
    }
    std::optional<std::string>& field = options_.*option.value;
    if (attachedValue) {
      field.emplace(*attachedValue);
    } else if (next_ < arguments_.size()) {
      field.emplace(arguments_[next_++]);
    } else {
      refuse("option", spelling, " needs " + std::string(option.valueNeeded));
    }
    if (option.value == &ProgramOptions::directory || option.value == &ProgramOptions::savePagesDirectory ||
        option.value == &ProgramOptions::chartDirectory) {
      *field = folderOf(*field);
    }
    // An empty name is no directory on any system, and would stand for the
    // current one in some calls; nor is it a form or an address.
    if (field->empty()) refuse("option", spelling, " needs " + std::string(option.valueNeeded) + ", not an empty name");
  }

  // The first of --help and --version decides, over anything else asked;
  // --explain, --records and --history are each a different thing to do.
  void chooseAction(const OptionDefinition& option, std::string_view spelling) {
    const ProgramAction current = options_.action;
    if (decidesAlone(current)) return;
    if (decidesAlone(option.action)) {
      options_.action = option.action;
      return;
    }
    if (current != ProgramAction::Report && current != option.action) {
      refuse("option", spelling, " does not go with '--" + std::string(actionOption_) + "'");
    }
    options_.action = option.action;
    actionOption_ = option.longName;
  }

  // The options that only one action takes, checked once the line is read.
  ProgramOptions finished() {
    if (options_.formatName) {
      const auto known = std::find_if(std::begin(formatNames), std::end(formatNames),
                                      [&](const auto& entry) { return entry.name == *options_.formatName; });
      if (known == std::end(formatNames)) {
        refuse("unknown form", *options_.formatName,
               buildWritesWorkbooks ? ": text, csv, json or xlsx" : ": text, csv or json");
      }
      options_.format = known->format;
    }
    const ProgramAction action = options_.action;
    if (decidesAlone(action)) return options_;
    placeOperands();
    const bool listing =
        action == ProgramAction::Records || action == ProgramAction::History || action == ProgramAction::League;
    if (options_.formatName && !listing) refuse("option", "--format", " goes with --records, --history or --league");
    if (options_.chartDirectory && action != ProgramAction::History && action != ProgramAction::League) {
      refuse("option", "--chart", " goes with --history or --league");
    }
    if (options_.chartDirectory && options_.formatName) refuse("option", "--format", " does not go with '--chart'");
    if (options_.savePagesDirectory && action != ProgramAction::Report && action != ProgramAction::Watch &&
        action != ProgramAction::League) {
      refuse("option", "--save-pages", " does not go with '--" + std::string(actionOption_) + "'");
    }
    if (options_.noLog && action != ProgramAction::Watch) refuse("option", "--no-log", " goes with --watch");
    return options_;
  }

  const ProgramIdentity& program_;
  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;
  ReadOptions options_;
  std::string_view actionOption_;
  std::array<bool, std::size(optionTable)> given_{};
  std::vector<std::string> operands_;
};

}  // namespace

ProgramOptions parseProgramOptions(const ProgramIdentity& program, std::span<const std::string_view> arguments) {
  return OptionReader(program, arguments).read();
}

UsageError unexpectedArgument(const ProgramIdentity& program, std::string_view argument) {
  return usageRefusal(program, "unexpected argument", argument, "");
}

namespace {

constexpr std::string_view helpLine = buildForWindows ? "  -h, --help, /?    show this help and exit\n"
                                                     : "  -h, --help        show this help and exit\n";
constexpr std::string_view furtherReading = buildForWindows ? "README-Windows.txt" : "torvelin(1)";

}  // namespace

std::string withSystemLineEnds(std::string text) {
  if (!buildForWindows) return text;
  std::string ended;
  ended.reserve(text.size() + text.size() / 32);
  for (const char c : text) {
    if (c == '\n') ended += '\r';
    ended += c;
  }
  return ended;
}

std::string usageText(const ProgramIdentity& program) {
  const std::string name(program.name);
  return withSystemLineEnds("Usage: " + name + " [OPTION]... [DIR]\n"
         "  or:  " + name + " --league [--format FORM] DIR...\n"
         "\n"
         "Run in a racing game's installation directory, " + name + " reads\n"
         "tracks/<name>/records.txt for each of the game's sixteen tracks, shows the\n" +
         std::string(program.shownAs) +
         "\n"
         "Options:\n"
         "  -C DIR, --directory DIR\n"
         "                    run in DIR as if started there; the log goes to DIR.\n"
         "                    DIR alone means the same: a folder dropped on the\n"
         "                    program runs there\n" +
         "  --save-pages DIR  also save each page as a PNG image in DIR\n"
         "  --explain SSSS:OOOO\n"
         "                    tell what the failure address SSSS:OOOO means and exit\n"
         "  --records         write the records of the sixteen files to standard output\n"
         "                    instead of the report: no screen, nothing appended\n"
         "  --history         write how each record progressed, read from torvelin.txt\n"
         "  --league DIR...   compare players: each DIR one player's game folder or its\n"
         "                    zip, or a single DIR holding them; best laps per track\n"
         "                    and the standings, to standard output\n"
         "  --format FORM     the form of --records, --history and --league: text (the\n" +
         std::string(buildWritesWorkbooks ? "                    default), csv, json or xlsx (a workbook)\n"
                                          : "                    default), csv or json\n") +
         "  --chart DIR       draw instead, as PNGs in DIR: with --history each section's\n"
         "                    history, with --league each track's gaps to the fastest\n"
         "  --watch           show the report's pages live, without prompts: read again\n"
         "                    once the game has written its records and the folder is\n"
         "                    quiet, shown with the changed rows marked, and appended to\n"
         "                    torvelin.txt for each change; q or Esc ends it\n"
         "  --no-log          with --watch: show only, append nothing\n" +
         std::string(helpLine) +
         "  -V, --version     show the version and exit\n"
         "\n"
         "Keys:\n" +
         std::string(program.keys) +
         "\n"
         "Exit status: 0 after a report, and also after a failure the screen shows;\n"
         "1 when DIR cannot be entered, or when --records or --history cannot read\n"
         "a file; 2 for a usage error. See " + std::string(furtherReading) + ".\n");
}

std::string versionText(const ProgramIdentity& program) {
  return withSystemLineEnds(std::string(program.name) + " " + std::string(programVersion) + "\n");
}

}  // namespace torvelin
