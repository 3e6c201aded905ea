#include "korve/korve.h"

#include <array>

#include "platform/dos_file.h"
#include "platform/front_door.h"

namespace korve {
namespace {

struct alignas(64) BlockBuffer {
  std::array<uint8_t, kBlockSize> bytes;
};

FileResult sumOpenFile(int fd, std::span<uint8_t, kBlockSize> buffer) {
  Figures figures;
  for (;;) {
    const long got = platform::readFull(fd, buffer.data(), buffer.size());
    if (got < 0) return {FileOutcome::ReadFailed, figures};
    if (got == 0) return {FileOutcome::Summed, figures};
    const auto block = buffer.first(static_cast<size_t>(got));
    figures.add({cyclicSum(block), got});
    // readFull stops short of a full block only at the end of the file.
    if (block.size() < buffer.size()) return {FileOutcome::Summed, figures};
  }
}

std::string resultText(const FileResult& result) {
  switch (result.outcome) {
    case FileOutcome::Summed:
      return summedText(result.figures.sum, result.figures.length);
    case FileOutcome::CannotOpen:
      return std::string(kCannotOpenText);
    case FileOutcome::ReadFailed:
      break;
  }
  return std::string(kIoErrorText);
}

int outputFailed(const ReportSink& out, ReportSink& diagnostics) {
  diagnostics.write("KORVE: write error: " + out.failureText() + "\n");
  return kExitOutputFailed;
}

constexpr std::string_view kHelpText =
    "usage: KORVE FILE...\n"
    "Prints the cyclic sum and the length of each FILE, then the totals over all of them.\n"
    "Exit status: 0 every file summed, 1 a file could not be opened or read,\n"
    "2 the report could not be written.\n";

int answerFrontDoor(platform::FrontDoor door, ReportSink& out, ReportSink& diagnostics) {
  const std::string text =
      door == platform::FrontDoor::Help ? std::string(kHelpText) : platform::versionText("KORVE");
  return out.write(text) ? kExitAllSummed : outputFailed(out, diagnostics);
}

// Writes one file's line; false if the report could not be written.
bool reportFile(const std::string& name, BlockBuffer& buffer, ReportSink& out, Figures& grand,
                bool& allSummed) {
  if (!out.write(fileLinePrefix(name))) return false;
  const FileResult result = sumFile(name, buffer.bytes);
  grand.add(result.figures);
  allSummed = allSummed && result.outcome == FileOutcome::Summed;
  return out.write(resultText(result));
}

}  // namespace

FileResult sumFile(std::string_view path, std::span<uint8_t, kBlockSize> buffer) {
  const int fd = platform::openFile(path, platform::OpenMode::Read);
  if (fd < 0) return {FileOutcome::CannotOpen, {}};
  const FileResult result = sumOpenFile(fd, buffer);
  platform::closeFile(fd);
  return result;
}

int runKorve(std::span<const std::string> args, ReportSink& out, ReportSink& diagnostics) {
  if (args.size() < 2) {
    const std::string_view invocation = args.empty() ? std::string_view() : args[0];
    if (!out.write(usageText(programName(invocation)))) return outputFailed(out, diagnostics);
    return kExitAllSummed;
  }
  const std::span<const std::string> names = args.subspan(1);
  if (const platform::FrontDoor door = platform::frontDoorOf(names);
      door != platform::FrontDoor::None)
    return answerFrontDoor(door, out, diagnostics);
  BlockBuffer buffer;
  Figures grand;
  bool allSummed = true;
  if (!out.write(headingText())) return outputFailed(out, diagnostics);
  for (const std::string& name : names)
    if (!reportFile(name, buffer, out, grand, allSummed)) return outputFailed(out, diagnostics);
  if (!out.write(grandTotalsText(grand.sum, grand.length)) || !out.write(kEndText))
    return outputFailed(out, diagnostics);
  return allSummed ? kExitAllSummed : kExitFileFailed;
}

}  // namespace korve
