// The texts of KORVE's report and the sink they are written into.
//
// A run writes, in order: the heading, for each file its line prefix (name
// and alignment blanks) followed by its result, then the grand totals and the
// closing text. Without arguments it writes the usage text alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Width of the name column: shorter names are padded to it, longer ones get
// a single blank.
inline constexpr size_t kNameColumn = 32;

inline constexpr std::string_view kCannotOpenText = "***Cannot open***";
inline constexpr std::string_view kIoErrorText = "I/O ERROR";
inline constexpr std::string_view kEndText = "\n\nEnd of program";

// The invocation name without its directory: the part after the last '\' or
// '/' (Linux programs are invoked through '/' paths).
std::string_view programName(std::string_view invocation);

std::string usageText(std::string_view programName);
std::string headingText();

// "\n", the name without trailing blanks, and the blanks that align the
// result column.
std::string fileLinePrefix(std::string_view name);

// The four signed digits of a sum: thousands, hundreds, tens and units of
// the sum as a signed 32-bit value, each with its own minus sign when the
// sum is negative ("0129", "-3-6-4-8").
std::string sumDigits(uint32_t sum);

// The result of a file that was read to its end: digits, tabs, length.
std::string summedText(uint32_t sum, int64_t length);
std::string grandTotalsText(uint32_t sum, int64_t length);

}  // namespace korve
