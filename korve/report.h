// KORVE's own texts (its usage), and the sink its report is written into.
// The report's lines themselves are the checksum report of
// platform/checksums/checksum_report.h, which other programs read back.
#pragma once

#include <string>
#include <string_view>

#include "platform/checksums/checksum_report.h"

namespace korve {

// Where the report goes. Tests collect it in memory; the program writes to
// standard output.
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  // Appends text. False once the output has failed; nothing more is written.
  virtual bool write(std::string_view text) = 0;
  // Why the output failed (the system's error text), after write gave false.
  virtual std::string failureText() const = 0;
};

// The invocation name without its directory: the part after the last '\' or
// '/' (Linux programs are invoked through '/' paths).
std::string_view programName(std::string_view invocation);

std::string usageText(std::string_view programName);

}  // namespace korve
