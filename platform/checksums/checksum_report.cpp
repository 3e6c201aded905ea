/*
 * Builds the pieces of a checksum report and parses such a report back into its file lines.
 * Parsing decodes the whole text, then goes line by line: blank and fixed lines are skipped, and
 * any other line is tried first as a summed line and then as a failure line. The first line that
 * is neither ends the reading with its number as the problem. Writer and parser rest on the same
 * wording, so changing a title or failure text also makes older lists unreadable.
 */
#include "platform/checksums/checksum_report.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <optional>

#include "platform/files/dos_file.h"
#include "platform/files/text_file.h"

namespace platform {
namespace {

constexpr std::string_view kTitleLine = "KORVE    -    Cyclic checksum program   -    Version 3";
constexpr std::string_view kColumnsLine = "FILE NAME\t\t\tCYCLIC SUM\t\tFILE LENGTH";
constexpr std::string_view kTotalsStart = "Grand Totals\t\t\t";
// The words of kEndText without their line ends. The two must change together, or the closing line
// is reported as a problem.
constexpr std::string_view kEndLine = "End of program";
// digitsAndLength spells the same tabs out in its format string.
constexpr std::string_view kResultTabs = "\t\t\t";
// A list longer than this is no report that a set of files gives.
constexpr size_t kLongestReport = size_t{16} << 20;
constexpr size_t kReadPiece = 8192;
constexpr size_t kSumDigitCount = 4;

// Trailing blanks go; the first character always stays.
std::string_view displayName(std::string_view name) {
  size_t length = name.size();
  while (length > 1 && name[length - 1] == ' ') --length;
  return name.substr(0, length);
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string digitsAndLength(std::string_view lead, uint32_t sum, int64_t length) {
  char text[64];
  // At most 8 characters of digits, 3 tabs and 20 of length, so 64 bytes suffice; the lead is
  // joined outside the buffer because its size is not bounded here.
  std::snprintf(text, sizeof text, "%s\t\t\t%" PRId64, sumDigits(sum).c_str(), length);
  return std::string(lead) + text;
}

// kTotalsStart includes its tabs, so a file named "Grand Totals", which is followed by blanks, is
// still read as a file line.
bool isPassedOver(std::string_view line) {
  return line.empty() || line == kTitleLine || line == kColumnsLine || line == kEndLine ||
         line.starts_with(kTotalsStart);
}

// Four digits, each with a minus sign or none.
bool areSumDigits(std::string_view text) {
  size_t digits = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    // A minus counts only directly before another character that is not a minus: "000-1" has four
    // digits, while "0--1" and a trailing minus fall through to the digit test and fail.
    if (text[at] == '-' && at + 1 < text.size() && text[at + 1] != '-') continue;
    if (text[at] < '0' || text[at] > '9') return false;
    ++digits;
  }
  return digits == kSumDigitCount;
}

std::optional<int64_t> lengthOf(std::string_view text) {
  int64_t length = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  // from_chars stops at the first character that is no digit and accepts a minus sign, so leftover
  // text and negative values are refused here, as are values beyond 64 bits.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || length < 0) return std::nullopt;
  return length;
}

// The name before the result column: at least one blank separates them.
std::optional<std::string> nameBefore(std::string_view lead) {
  if (lead.empty() || lead.back() != ' ') return std::nullopt;
  return std::string(withoutTrailingBlanks(lead));
}

// Both failure texts give the same entry, so which of them the line held is not kept.
std::optional<ListedFile> unsummedLine(std::string_view line) {
  for (std::string_view failure : {kCannotOpenText, kIoErrorText}) {
    if (!line.ends_with(failure)) continue;
    std::optional<std::string> name = nameBefore(line.substr(0, line.size() - failure.size()));
    if (name) return ListedFile{std::move(*name), false, "", 0};
  }
  return std::nullopt;
}

std::optional<ListedFile> summedLine(std::string_view line) {
  // Searched from the end, since the name itself may hold tabs.
  const size_t tabs = line.rfind(kResultTabs);
  if (tabs == std::string_view::npos) return std::nullopt;
  std::optional<int64_t> length = lengthOf(line.substr(tabs + kResultTabs.size()));
  const std::string_view lead = line.substr(0, tabs);
  // Digits hold no blank, so the last blank ends the name column and blanks inside a name stay
  // part of it.
  const size_t blank = lead.rfind(' ');
  if (!length || blank == std::string_view::npos) return std::nullopt;
  const std::string_view digits = lead.substr(blank + 1);
  std::optional<std::string> name = nameBefore(lead.substr(0, blank + 1));
  if (!name || !areSumDigits(digits)) return std::nullopt;
  return ListedFile{std::move(*name), true, std::string(digits), *length};
}

}  // namespace

std::string headingText() {
  return "\n" + std::string(kTitleLine) + "\n\n\n\n" + std::string(kColumnsLine) + "\n";
}

std::string fileLinePrefix(std::string_view name) {
  const std::string_view shown = displayName(name);
  // A name of 5 characters gets 27 blanks and one of 31 gets 1. Capping the size at 31 keeps the
  // unsigned subtraction from wrapping, so a name of 40 gets 1 as well.
  const size_t blanks = kNameColumn - std::min(kNameColumn - 1, shown.size());
  std::string prefix = "\n";
  prefix.append(shown).append(blanks, ' ');
  return prefix;
}

std::string sumDigits(uint32_t sum) {
  // Two's complement view of the wrapped sum; C++ division truncates toward
  // zero and the remainder takes the dividend's sign, so each digit of a
  // negative sum is negative.
  const int32_t s = static_cast<int32_t>(sum);
  char text[16];
  // For -2147483648 the quotients -2147483, -21474836 and -214748364 and the sum itself leave -3,
  // -6, -4 and -8.
  std::snprintf(text, sizeof text, "%1d%1d%1d%1d", s / 1000 % 10, s / 100 % 10, s / 10 % 10, s % 10);
  return text;
}

std::string summedText(uint32_t sum, int64_t length) { return digitsAndLength("", sum, length); }

std::string grandTotalsText(uint32_t sum, int64_t length) {
  return digitsAndLength("\n\n" + std::string(kTotalsStart), sum, length);
}

ReadReport readChecksumReport(std::string_view bytes) {
  const std::string decoded = decodeText(bytes);
  const std::string_view text = decoded;
  ReadReport report;
  size_t lineNumber = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (isPassedOver(line)) continue;
    std::optional<ListedFile> file = summedLine(line);
    if (!file) file = unsummedLine(line);
    if (!file) {
      // Lines accepted so far are dropped, so a caller never gets part of a list along with a
      // problem.
      report.files.clear();
      report.problem = "line " + std::to_string(lineNumber) + " is not a line of a checksum report";
      return report;
    }
    report.files.push_back(std::move(*file));
  }
  return report;
}

ReadReport readChecksumReportFrom(int fd) {
  std::string bytes;
  char piece[kReadPiece];
  for (;;) {
    const long got = readFile(fd, piece, sizeof piece);
    if (got < 0) return {{}, std::string("cannot be read: ") + lastErrorText()};
    if (got == 0) break;
    bytes.append(piece, static_cast<size_t>(got));
    // Tested after each piece, so an endless input is given up at most one piece past the limit.
    if (bytes.size() > kLongestReport) return {{}, "is too long for a checksum report"};
  }
  return readChecksumReport(bytes);
}

// Digits are compared, not sums, because a report keeps only four of them. An entry without
// figures matches nothing.
bool figuresMatch(const ListedFile& listed, const SumFigures& figures) {
  return listed.summed && listed.length == figures.length && listed.digits == sumDigits(figures.sum);
}

}  // namespace platform
