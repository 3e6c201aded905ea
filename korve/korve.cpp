/*
 * Turns a command line into one run: the usage, the help or version text, a check of a saved
 * report, or a sum of the named files. runKorve picks among these in that order, so the report
 * heading appears in a summing run alone. That run passes one buffer, one set of totals and one
 * success flag through reportFile, name after name. A refused write to the report ends it at once
 * through outputFailed.
 */
#include "korve/korve.h"

#include "korve/report_check.h"
#include "platform/checksums/checksum_report.h"
#include "platform/checksums/file_sum.h"
#include "platform/files/host_path.h"
#include "platform/process/front_door.h"

namespace korve {
namespace {

constexpr std::string_view kCheckOption = "--check";

// A file that failed part-way shows only the error text, although the bytes read before the
// failure still count in the grand totals.
std::string resultText(const platform::FileSum& result) {
  switch (result.outcome) {
    case platform::SumOutcome::Summed:
      return platform::summedText(result.figures.sum, result.figures.length);
    case platform::SumOutcome::CannotOpen:
      return std::string(platform::kCannotOpenText);
    case platform::SumOutcome::ReadFailed:
      break;
  }
  return std::string(platform::kIoErrorText);
}

// Returns the exit status, so that a caller can report the failure and leave in one statement.
int outputFailed(const ReportSink& out, ReportSink& diagnostics) {
  diagnostics.write("KORVE: write error: " + out.failureText() + "\n");
  return kExitOutputFailed;
}

constexpr std::string_view kHelpText =
    "usage: KORVE FILE...\n"
    "       KORVE --check LIST\n"
    "Prints the cyclic sum and the length of each FILE, then the totals over all of them.\n"
    "Exit status: 0 every file summed, 1 a file could not be opened or read,\n"
    "2 the report could not be written.\n"
    "--check reads LIST, a report saved from KORVE, and sums each file it lists again\n"
    "in the working directory; it prints one line for each file that differs, is\n"
    "missing or cannot be read. Exit status: 0 every file matches, 1 some file does\n"
    "not, 2 LIST cannot be read. (A file named --check is ./--check.)\n";

int answerFrontDoor(platform::FrontDoor door, ReportSink& out, ReportSink& diagnostics) {
  const std::string text =
      door == platform::FrontDoor::Help ? std::string(kHelpText) : platform::versionText("KORVE");
  return out.write(text) ? kExitAllSummed : outputFailed(out, diagnostics);
}

// Writes one file's line; false if the report could not be written. A
// name that holds a '/' is a path of this system ("../NOTELY" the parent
// directory's file), any other a DOS path.
bool reportFile(const std::string& name, platform::SumBlock& buffer, ReportSink& out, platform::SumFigures& grand,
                bool& allSummed) {
  // The name goes out before the file is read, so a failure found later still has its line to
  // stand on.
  if (!out.write(platform::fileLinePrefix(name))) return false;
  const platform::FileSum result = platform::sumFile(platform::fileServicePath(name), buffer.bytes);
  // Added whatever the outcome: a file whose second block fails still contributes its first block
  // to the totals.
  grand.add(result.figures);
  allSummed = allSummed && result.outcome == platform::SumOutcome::Summed;
  return out.write(resultText(result));
}

// "--check LIST", exactly; anything else after "--check" is a usage error.
int runCheck(std::span<const std::string> arguments, ReportSink& out, ReportSink& diagnostics) {
  // The span still begins with "--check" itself, so two elements mean exactly one LIST.
  if (arguments.size() != 2) {
    diagnostics.write("usage: KORVE --check LIST\n");
    return kExitListUnreadable;
  }
  return checkReport(arguments[1], out, diagnostics);
}

}  // namespace

int runKorve(std::span<const std::string> args, ReportSink& out, ReportSink& diagnostics) {
  // An argument list can be wholly empty, without even a program name, so args[0] is read only
  // after a test.
  if (args.size() < 2) {
    const std::string_view invocation = args.empty() ? std::string_view() : args[0];
    if (!out.write(usageText(programName(invocation)))) return outputFailed(out, diagnostics);
    return kExitAllSummed;
  }
  const std::span<const std::string> names = args.subspan(1);
  if (const platform::FrontDoor door = platform::frontDoorOf(names);
      door != platform::FrontDoor::None)
    return answerFrontDoor(door, out, diagnostics);
  // Only the first name is tested; in "KORVE a --check" the second argument is an ordinary file
  // name.
  if (names.front() == kCheckOption) return runCheck(names, out, diagnostics);
  platform::SumBlock buffer;
  platform::SumFigures grand;
  bool allSummed = true;
  if (!out.write(platform::headingText())) return outputFailed(out, diagnostics);
  for (const std::string& name : names)
    if (!reportFile(name, buffer, out, grand, allSummed)) return outputFailed(out, diagnostics);
  // The || keeps the end text from being written once the totals have failed.
  if (!out.write(platform::grandTotalsText(grand.sum, grand.length)) || !out.write(platform::kEndText))
    return outputFailed(out, diagnostics);
  return allSummed ? kExitAllSummed : kExitFileFailed;
}

}  // namespace korve
