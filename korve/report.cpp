#include "korve/report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace korve {
namespace {

// Trailing blanks go; the first character always stays.
std::string_view displayName(std::string_view name) {
  size_t length = name.size();
  while (length > 1 && name[length - 1] == ' ') --length;
  return name.substr(0, length);
}

std::string digitsAndLength(std::string_view lead, uint32_t sum, int64_t length) {
  char text[64];
  std::snprintf(text, sizeof text, "%s\t\t\t%" PRId64, sumDigits(sum).c_str(), length);
  return std::string(lead) + text;
}

}  // namespace

std::string_view programName(std::string_view invocation) {
  const size_t slash = invocation.find_last_of("\\/");
  return slash == std::string_view::npos ? invocation : invocation.substr(slash + 1);
}

std::string usageText(std::string_view programName) {
  const std::string name(programName);
  return "\nThis program is called in the form\n"
         "\n\n" + name + "  filenames\n"
         "\n\nExamples:"
         "\n\t" + name + " tangrim.exe"
         "\n\t" + name + " tangrim.* *.obj filex filey filez\n";
}

std::string headingText() {
  return "\nKORVE    -    Cyclic checksum program   -    Version 3\n\n"
         "\n\nFILE NAME\t\t\tCYCLIC SUM\t\tFILE LENGTH\n";
}

std::string fileLinePrefix(std::string_view name) {
  const std::string_view shown = displayName(name);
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
  std::snprintf(text, sizeof text, "%1d%1d%1d%1d", s / 1000 % 10, s / 100 % 10, s / 10 % 10,
                s % 10);
  return text;
}

std::string summedText(uint32_t sum, int64_t length) { return digitsAndLength("", sum, length); }

std::string grandTotalsText(uint32_t sum, int64_t length) {
  return digitsAndLength("\n\nGrand Totals\t\t\t", sum, length);
}

}  // namespace korve
