// Fuzz target for reading checksum reports (a list on a distribution disk
// is outside input): any bytes are read without a fault, and the files of
// a text accepted as a report, written again as KORVE writes them, read
// back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/checksums/checksum_report.h"

namespace {
volatile size_t sink;  // keeps the result alive for the optimiser
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  const ReadReport read = readChecksumReport({reinterpret_cast<const char*>(data), size});
  sink = read.files.size() + read.problem.size();
  if (!read.problem.empty()) return 0;
  std::string again = headingText();
  for (const ListedFile& file : read.files) {
    again += fileLinePrefix(file.name);
    again += file.summed ? file.digits + "\t\t\t" + std::to_string(file.length) : std::string(kCannotOpenText);
  }
  again += grandTotalsText(0, 0) + std::string(kEndText);
  const ReadReport reread = readChecksumReport(again);
  if (!reread.problem.empty() || reread.files.size() != read.files.size()) std::abort();
  for (size_t i = 0; i < read.files.size(); ++i) {
    const ListedFile &a = read.files[i], &b = reread.files[i];
    if (a.name != b.name || a.summed != b.summed || a.digits != b.digits || a.length != b.length) std::abort();
  }
  return 0;
}
