#include "fiximp/shell/program_entry.h"

#include <cstring>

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

namespace fiximp {
namespace {

enum class Mode { Interactive, HelpPrintout, Batch, Error };

// ASCII only: the options are plain letters, whatever the locale.
void uppercaseInPlace(char* text) {
  for (; *text != '\0'; ++text)
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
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

Mode classifyArguments(int count, char** arguments) {
  switch (count) {
    case 0: return Mode::Interactive;
    case 1: return classifyOneArgument(arguments[0]);
    case 2: return classifyTwoArguments(arguments[0], arguments[1]);
    default:
      consolePrintf("Invalid Number of Command Arguments\n");
      return Mode::Error;
  }
}

int runBatch() {
  batchMode = true;
  if (!readSpecFile()) {
    consolePrintf("File %s contains invalid data\n", specFileName.c_str());
    return kRejectedEnd;
  }
  runImport();
  // Ended by a signal: the status says which, as a shell would.
  if (const int breakSignal = importBreakSignal()) return 128 + breakSignal;
  return kNormalEnd;
}

int runMode(Mode mode) {
  switch (mode) {
    case Mode::Interactive: runPrimaryMenu(); return kNormalEnd;
    case Mode::HelpPrintout: printHelpScreens(); return kNormalEnd;
    case Mode::Batch: return runBatch();
    case Mode::Error: break;
  }
  consolePrintf("\nAbnormal Termination\n");
  return kRejectedEnd;
}

}  // namespace

int runFiximp(int argc, char** argv) {
  const int status = runMode(classifyArguments(argc - 1, argv + 1));
  consolePrintf("End Spec Editor\n");
  return status;
}

}  // namespace fiximp
