// The checksum report: what KORVE prints for a set of files, and what a
// check reads back from such a report (a list kept on a distribution disk,
// or saved by a user with "KORVE FILE... > LIST").
//
// A report is, in order: the heading; for each file a line of its name
// (blanks up to the result column) and its result, which is the four
// digits of its cyclic sum, three tabs and its length, or a failure text;
// the grand totals; and the closing text:
//
//   (blank)
//   KORVE    -    Cyclic checksum program   -    Version 3
//   (three blank lines)
//   FILE NAME<tab><tab><tab>CYCLIC SUM<tab><tab>FILE LENGTH
//   (blank)
//   TANGRIM.EXE                     4412<tab><tab><tab>24000
//   NOTELY                          ***Cannot open***
//   (blank)
//   Grand Totals<tab><tab><tab>4412<tab><tab><tab>24000
//   (blank)
//   End of program
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/checksums/file_sum.h"

namespace platform {

// Width of the name column: shorter names are padded to it, longer ones get
// a single blank.
inline constexpr size_t kNameColumn = 32;

inline constexpr std::string_view kCannotOpenText = "***Cannot open***";
inline constexpr std::string_view kIoErrorText = "I/O ERROR";
inline constexpr std::string_view kEndText = "\n\nEnd of program";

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

// One file line of a report read back. A file the report could not sum
// (its line says "***Cannot open***" or "I/O ERROR") has no figures.
struct ListedFile {
  std::string name;
  bool summed = false;
  std::string digits;  // as sumDigits writes them
  int64_t length = 0;
};

struct ReadReport {
  std::vector<ListedFile> files;
  std::string problem;  // "" when the text is a report; else what is wrong and on which line
};

// Reads the file lines of a report; the heading, the totals, the closing
// text and blank lines are passed over. The bytes are read as DOS text (a
// list saved on DOS has CR LF line ends and may end with Ctrl+Z). Any other
// line is a problem.
ReadReport readChecksumReport(std::string_view bytes);
// The same, for the rest of an open file (at most 16 MiB).
ReadReport readChecksumReportFrom(int fd);

// Whether a file's figures are those its line lists.
bool figuresMatch(const ListedFile& listed, const SumFigures& figures);

}  // namespace platform
