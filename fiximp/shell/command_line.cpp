#include "fiximp/shell/command_line.h"

#include <cstring>
#include <string_view>

#include "fiximp/screen/screen.h"
#include "fiximp/spec/abort_on_file_error.h"
#include "fiximp/spec/file_name_rule.h"
#include "fiximp/spec/import_spec.h"
#include "fiximp/spec/spec_checks.h"
#include "platform/files/dos_file.h"
#include "platform/files/host_path.h"
#include "platform/text/ascii.h"

namespace fiximp {
namespace {

// The options that come before the spec file.
constexpr std::string_view kCheckOption = "--check";
constexpr std::string_view kSourceOption = "--source";
constexpr std::string_view kTableOption = "--table";
constexpr std::string_view kEndOfOptions = "--";

// ASCII only: the options are plain letters, whatever the locale.
void uppercaseInPlace(char* text) {
  for (; *text != '\0'; ++text) *text = platform::asciiUpper(*text);
}

// A refused command line: its message on the console, and the same as the
// line for standard error.
CommandLine refused(const std::string& message) {
  consolePrintf("%s\n", message.c_str());
  CommandLine line;
  line.refusal = message;
  return line;
}

// Copies a valid name into the command line (and, when it fits, into
// specFileName); refused if a DOS name is too long or no file of that name
// exists.
bool checkSpecFileName(const char* name, CommandLine& line) {
  const bool hostPath = platform::isHostPathName(name);
  if (!hostPath && std::strlen(name) > kSpecFileNameCapacity) {
    line = refused("Spec File Name > " + std::to_string(kSpecFileNameCapacity) + " Characters");
    return false;
  }
  specFileName.assign(name);
  if (!platform::fileExists(platform::fileServicePath(name))) {
    const std::string reason = fileErrorReason();
    consolePrintf("Cannot Open Spec File %s\n", name);
    line.refusal = std::string(name) + ": " + reason;
    return false;
  }
  line.specFile = name;
  return true;
}

CommandLine batch(CommandLine line) {
  line.mode = Mode::Batch;
  return line;
}

CommandLine classifyOneArgument(char* argument, CommandLine line, bool optionsGiven) {
  if (argument[0] != '-' || optionsGiven)
    return checkSpecFileName(argument, line) ? batch(std::move(line)) : line;
  uppercaseInPlace(argument);
  if (std::strcmp(argument, "-HELP") == 0) {
    line.mode = Mode::HelpPrintout;
    return line;
  }
  return refused(std::string("Invalid File Name ") + argument);
}

// The first of two arguments is always the spec file name, and the option
// is not looked at when the name fails.
CommandLine classifyTwoArguments(char* name, char* option, CommandLine line) {
  if (!checkSpecFileName(name, line)) return line;
  uppercaseInPlace(option);
  if (std::strcmp(option, "-PRINT") != 0)
    return refused(std::string("Invalid Print Option ") + option);
  line.printExceptions = true;
  return batch(std::move(line));
}

// A name given for the run meets the rule of its field in the editor (a
// host path: no control character; a DOS name: the DOS rule within the
// field's 32 characters); the message is the editor's.
std::string checkOverrides(const CommandLine& line) {
  const auto fits = [](const std::string& name) {
    return platform::isHostPathName(name) || name.size() <= kSourceFileNameCapacity;
  };
  const bool namesAFile = line.source && *line.source != "-";
  if (namesAFile && (!fits(*line.source) || !isAcceptedFileName(*line.source)))
    return "Invalid Source File Name";
  if (line.table && (!fits(*line.table) || !isTableName(*line.table))) return "Invalid Table Name";
  return "";
}

// An option that takes a value, as "--source FILE" or "--source=FILE";
// `at` moves past what it took. False when `argument` is not that option.
bool takeValue(std::string_view option, int count, char** arguments, int& at,
               std::optional<std::string>& value, std::string& missing) {
  const std::string_view argument = arguments[at];
  if (argument.size() > option.size() && argument.substr(0, option.size()) == option &&
      argument[option.size()] == '=') {
    value = std::string(argument.substr(option.size() + 1));
    ++at;
    return true;
  }
  if (argument != option) return false;
  if (at + 1 >= count) missing = "Missing Name after " + std::string(option);
  else value = arguments[at + 1];
  at += 2;
  return true;
}

}  // namespace

CommandLine readCommandLine(int count, char** arguments) {
  CommandLine line;
  bool check = false, endOfOptions = false;
  std::string missing;
  int at = 0;
  while (at < count && !endOfOptions) {
    if (arguments[at] == kEndOfOptions) {
      endOfOptions = true;
      ++at;
    } else if (arguments[at] == kCheckOption) {
      check = true;
      ++at;
    } else if (!takeValue(kSourceOption, count, arguments, at, line.source, missing) &&
               !takeValue(kTableOption, count, arguments, at, line.table, missing)) {
      break;
    }
  }
  if (!missing.empty()) return refused(missing);
  const bool optionsGiven = at > 0;
  if (const std::string bad = checkOverrides(line); !bad.empty()) return refused(bad);
  const int rest = count - at;
  if (rest == 0 && !optionsGiven) {
    line.mode = Mode::Interactive;
    return line;
  }
  if (rest == 1)
    line = classifyOneArgument(arguments[at], std::move(line), optionsGiven);
  else if (rest == 2)
    line = classifyTwoArguments(arguments[at], arguments[at + 1], std::move(line));
  else
    return refused("Invalid Number of Command Arguments");
  if (line.mode == Mode::Batch && check) line.mode = Mode::Check;
  return line;
}

}  // namespace fiximp
