#include "fiximp/shell/program_entry.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/import_driver.h"
#include "fiximp/import/run_flags.h"
#include "fiximp/screen/screen.h"
#include "fiximp/shell/help_screens.h"
#include "fiximp/shell/primary_menu.h"
#include "fiximp/spec/abort_on_file_error.h"
#include "fiximp/spec/import_spec.h"
#include "fiximp/spec/spec_file.h"
#include "platform/dos_file.h"
#include "platform/front_door.h"
#include "platform/standard_streams.h"
#include "platform/ascii.h"

namespace fiximp {
namespace {

enum class Mode { Interactive, HelpPrintout, Batch, Check, Error };

// The dry run's option, given first: "--check SPECFILE [-PRINT]".
constexpr const char* kCheckOption = "--check";

// ASCII only: the options are plain letters, whatever the locale.
void uppercaseInPlace(char* text) {
  for (; *text != '\0'; ++text) *text = platform::asciiUpper(*text);
}

// Copies a valid name into specFileName; false, with its message, if the
// name is too long or no file of that name exists.
bool checkSpecFileName(const char* name) {
  if (std::strlen(name) > kSpecFileNameCapacity) {
    consolePrintf("Spec File Name > %d Characters\n", static_cast<int>(kSpecFileNameCapacity));
    return false;
  }
  specFileName.assign(name);
  if (!platform::fileExists(specFileName.view())) {
    consolePrintf("Cannot Open Spec File %s\n", name);
    explainMissingDrive();
    return false;
  }
  return true;
}

Mode classifyOneArgument(char* argument) {
  if (argument[0] != '-') return checkSpecFileName(argument) ? Mode::Batch : Mode::Error;
  uppercaseInPlace(argument);
  if (std::strcmp(argument, "-HELP") == 0) return Mode::HelpPrintout;
  consolePrintf("Invalid File Name %s\n", argument);
  return Mode::Error;
}

// The first of two arguments is always the spec file name, and the option
// is not looked at when the name fails.
Mode classifyTwoArguments(char* name, char* option) {
  if (!checkSpecFileName(name)) return Mode::Error;
  uppercaseInPlace(option);
  if (std::strcmp(option, "-PRINT") != 0) {
    consolePrintf("Invalid Print Option %s\n", option);
    return Mode::Error;
  }
  printExceptions = true;
  return Mode::Batch;
}

// After "--check", the spec file name (whatever it begins with) and the
// print option as in a batch run.
Mode classifyCheck(int count, char** arguments) {
  Mode mode = Mode::Error;
  if (count == 1)
    mode = checkSpecFileName(arguments[0]) ? Mode::Batch : Mode::Error;
  else if (count == 2)
    mode = classifyTwoArguments(arguments[0], arguments[1]);
  else
    consolePrintf("Invalid Number of Command Arguments\n");
  return mode == Mode::Batch ? Mode::Check : mode;
}

Mode classifyArguments(int count, char** arguments) {
  if (count > 0 && std::strcmp(arguments[0], kCheckOption) == 0)
    return classifyCheck(count - 1, arguments + 1);
  switch (count) {
    case 0: return Mode::Interactive;
    case 1: return classifyOneArgument(arguments[0]);
    case 2: return classifyTwoArguments(arguments[0], arguments[1]);
    default:
      consolePrintf("Invalid Number of Command Arguments\n");
      return Mode::Error;
  }
}

int batchStatus(const ImportOutcome& outcome) {
  switch (outcome.end) {
    case ImportEnd::NotRun: return kImportNotRun;
    case ImportEnd::Interrupted: return interruptedEnd(importBreakSignal() != 0 ? importBreakSignal() : SIGINT);
    case ImportEnd::ReadToEnd: break;
  }
  return outcome.counts.errorsDetected > 0 ? kDataExceptions : kNormalEnd;
}

int runBatch(ImportWrites writes) {
  batchMode = true;
  if (!readSpecFile()) {
    consolePrintf("File %s contains invalid data\n", specFileName.c_str());
    return kRejectedEnd;
  }
  return batchStatus(runImport(importSpec, writes));
}

// A printer that failed is reported where the console's lines cannot
// hide it.
int runHelpPrintout() {
  const PrintoutResult result = printHelpScreens();
  if (result.succeeded) return kNormalEnd;
  std::fprintf(stderr, "fiximp: the help screens were not printed: %s\n", result.errorText.c_str());
  return kRejectedEnd;
}

int runMode(Mode mode) {
  switch (mode) {
    case Mode::Interactive: runPrimaryMenu(); return kNormalEnd;
    case Mode::HelpPrintout: return runHelpPrintout();
    case Mode::Batch: return runBatch(ImportWrites::Table);
    case Mode::Check: return runBatch(ImportWrites::Nothing);
    case Mode::Error: break;
  }
  consolePrintf("\nAbnormal Termination\n");
  return kRejectedEnd;
}

// A run whose messages were lost says so where they can still be read; an
// end that would claim success cannot, as the report it rests on is missing.
int checkConsoleOutput(int status) {
  const int error = flushConsoleOutput();
  // A standard output closed at start was given /dev/null, which takes
  // everything: the report is lost all the same.
  const bool closed = platform::standardStreamClosedAtStart(1);
  if (error == 0 && !closed) return status;
  std::fprintf(stderr, "fiximp: could not write to standard output (%s); what it reports there "
               "is incomplete\n", closed ? "it was closed" : std::strerror(error));
  return status == kNormalEnd || status == kDataExceptions ? kReportLost : status;
}

constexpr const char* kUsage =
    "usage: fiximp                  full-screen mode: the primary menu\n"
    "       fiximp SPECFILE         import as the spec file says (batch mode)\n"
    "       fiximp SPECFILE -PRINT  the same, data exceptions on the printer (DOS_PRN)\n"
    "       fiximp --check SPECFILE [-PRINT]\n"
    "                               a dry run: the same messages, report and status,\n"
    "                               with no table created, replaced or extended\n"
    "       fiximp -HELP            print the help screens (DOS_PRN)\n"
    "       fiximp --help | --version\n"
    "Exit status of a batch import: 0 imported, 6 imported with data exceptions,\n"
    "4 not run, 5 stopped part-way, 7 report lost, 130 stopped by Ctrl+C;\n"
    "1 bad arguments or spec file, 3 file error.\n";

int answerFrontDoor(platform::FrontDoor door) {
  consoleWrite(door == platform::FrontDoor::Help ? std::string(kUsage)
                                                 : platform::versionText("fiximp"));
  return checkConsoleOutput(kNormalEnd);
}

}  // namespace

int runFiximp(int argc, char** argv) {
  const int count = argc > 0 ? argc - 1 : 0;
  const platform::FrontDoor door =
      platform::frontDoorOf(std::span<char*>(argv + 1, static_cast<size_t>(count)));
  if (door != platform::FrontDoor::None) return answerFrontDoor(door);
  const int status = runMode(classifyArguments(count, argv + 1));
  consolePrintf("End Spec Editor\n");
  return checkConsoleOutput(status);
}

}  // namespace fiximp
