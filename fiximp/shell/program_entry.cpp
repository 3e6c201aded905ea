#include "fiximp/shell/program_entry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <span>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/import_driver.h"
#include "fiximp/import/run_flags.h"
#include "fiximp/screen/screen.h"
#include "fiximp/shell/command_line.h"
#include "fiximp/shell/help_screens.h"
#include "fiximp/shell/primary_menu.h"
#include "fiximp/spec/abort_on_file_error.h"
#include "fiximp/spec/import_spec.h"
#include "fiximp/spec/spec_file.h"
#include "platform/files/dos_file.h"
#include "platform/files/host_path.h"
#include "platform/process/exit_hooks.h"
#include "platform/process/front_door.h"
#include "platform/process/standard_streams.h"

namespace fiximp {
namespace {

int batchStatus(const ImportOutcome& outcome) {
  switch (outcome.end) {
    case ImportEnd::NotRun: return kImportNotRun;
    case ImportEnd::Interrupted: return interruptedEnd(importBreakSignal() != 0 ? importBreakSignal() : SIGINT);
    case ImportEnd::ReadToEnd: break;
  }
  return outcome.counts.errorsDetected > 0 ? kDataExceptions : kNormalEnd;
}

// How a run ended: its exit status, and why it failed, for standard error
// once its report is out.
struct RunEnd {
  int status = kNormalEnd;
  std::string notice;  // one line, without "fiximp: " and the line end
};

// The last line of a dry run, on every way out: its end, a fatal stop, a
// file error.
void sayDryRun(bool fromSignal) {
  if (!fromSignal) std::fputs("fiximp: dry run: nothing was written\n", stderr);
}

// The spec's own names, with those the command line gives for the run.
ImportNames namesForRun(const CommandLine& line) {
  ImportNames names = namesOf(importSpec);
  if (line.source) {
    names.source = *line.source;
    names.sourceIsStandardInput = *line.source == "-";
  }
  if (line.table) names.table = *line.table;
  return names;
}

RunEnd runBatch(const CommandLine& line, ImportWrites writes) {
  batchMode = true;
  printExceptions = line.printExceptions;
  if (!readSpecFile(platform::fileServicePath(line.specFile), importSpec)) {
    consolePrintf("File %s contains invalid data\n", line.specFile.c_str());
    return {kRejectedEnd, "File " + line.specFile + " contains invalid data"};
  }
  if (writes == ImportWrites::Nothing) platform::pushUndo(sayDryRun);
  const ImportOutcome outcome = runImport(importSpec, namesForRun(line), writes);
  return {batchStatus(outcome), outcome.refusal};
}

// Where the printout went, as Print says it; a printer that failed is
// reported where the console's lines cannot hide it.
RunEnd runHelpPrintout() {
  const PrintoutResult result = printHelpScreens();
  if (!result.succeeded)
    return {kRejectedEnd, "the help screens were not printed: " + result.errorText};
  if (!result.fileName.empty()) consolePrintf("Printout written to %s\n", result.fileName.c_str());
  return {};
}

RunEnd runMode(const CommandLine& line) {
  switch (line.mode) {
    case Mode::Interactive: runPrimaryMenu(); return {};
    case Mode::HelpPrintout: return runHelpPrintout();
    case Mode::Batch: return runBatch(line, ImportWrites::Table);
    case Mode::Check: return runBatch(line, ImportWrites::Nothing);
    case Mode::Error: break;
  }
  consolePrintf("\nAbnormal Termination\n");
  return {kRejectedEnd, line.refusal};
}

// A run that failed says why on standard error (the console's lines may
// be in a log).
void tellStandardError(const RunEnd& end) {
  if (!end.notice.empty()) std::fprintf(stderr, "fiximp: %s\n", end.notice.c_str());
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
    "       fiximp [OPTIONS] [--] SPECFILE [-PRINT]\n"
    "                               import as the spec file says (batch mode);\n"
    "                               -PRINT: data exceptions on the printer (DOS_PRN)\n"
    "       fiximp -HELP            print the help screens (DOS_PRN)\n"
    "       fiximp --help | --version\n"
    "Options, before SPECFILE:\n"
    "  --check          a dry run: the same messages, report and status, with no\n"
    "                   table created, replaced or extended\n"
    "  --source FILE    import FILE instead of the spec's source (- : standard input)\n"
    "  --table NAME     import into NAME instead of the spec's table\n"
    "  --               end of options (a SPECFILE may then begin with -)\n"
    "A name that holds a / is a path of this system, taken as it is.\n"
    "Exit status of a batch import: 0 imported, 6 imported with data exceptions,\n"
    "4 not run, 5 stopped part-way, 7 report lost, 130 stopped by Ctrl+C;\n"
    "1 bad arguments or spec file, 3 file error (the reason on standard error).\n";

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
  const RunEnd end = runMode(readCommandLine(count, argv + 1));
  consolePrintf("End Spec Editor\n");
  const int status = checkConsoleOutput(end.status);
  tellStandardError(end);
  return status;
}

}  // namespace fiximp
