#include "korve/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korve {
namespace {

TEST(KorveReportText, SumDigitsAreFourSignedDigits) {
  struct Case {
    uint32_t sum;
    const char* digits;
  };
  const std::vector<Case> cases = {
      {0, "0000"},
      {7, "0007"},
      {129, "0129"},
      {132, "0132"},
      {12345, "2345"},            // only the last four digits
      {2147483647u, "3647"},      // largest positive sum
      {2147483648u, "-3-6-4-8"},  // wraps to -2147483648
      {4294967295u, "000-1"},     // -1: the zero digits carry no sign
      {4294967296u - 1234u, "-1-2-3-4"},
  };
  for (const auto& c : cases) EXPECT_EQ(sumDigits(c.sum), c.digits) << "sum " << c.sum;
}

// "\n", then the shown name and the given number of blanks.
std::string line(const std::string& shown, size_t blanks) {
  std::string text = "\n";
  return text.append(shown).append(blanks, ' ');
}

TEST(KorveReportText, FileLinePrefixAlignsTheResultColumn) {
  struct Case {
    std::string name;
    std::string prefix;
  };
  const std::vector<Case> cases = {
      {"A.BIN", line("A.BIN", 27)},
      {"", line("", 32)},
      {"trailing   ", line("trailing", 24)},  // blanks trimmed first
      {"   ", line("", 32)},
      {std::string(31, 'x'), line(std::string(31, 'x'), 1)},
      {std::string(32, 'y'), line(std::string(32, 'y'), 1)},  // longer: one blank
      {std::string(40, 'z') + "  ", line(std::string(40, 'z'), 1)},
      {" lead", line(" lead", 27)},
  };
  for (const auto& c : cases) EXPECT_EQ(fileLinePrefix(c.name), c.prefix) << "'" << c.name << "'";
}

TEST(KorveReportText, ProgramNameIsTheInvocationWithoutItsDirectory) {
  struct Case {
    const char* invocation;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"KORVE", "KORVE"},
      {"/usr/local/bin/KORVE", "KORVE"},
      {"./build/korve/KORVE", "KORVE"},
      {"C:\\TANGRIM\\KORVE.EXE", "KORVE.EXE"},
      {"A:\\mixed/KORVE", "KORVE"},
      {"", ""},
      {"dir/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(programName(c.invocation), c.name) << c.invocation;
}

TEST(KorveReportText, UsageNamesTheProgram) {
  EXPECT_EQ(usageText("korve"),
            "\nThis program is called in the form\n"
            "\n\nkorve  filenames\n"
            "\n\nExamples:"
            "\n\tkorve tangrim.exe"
            "\n\tkorve tangrim.* *.obj filex filey filez\n");
}

TEST(KorveReportText, LengthsBeyondTwoGigabytesStayPositive) {
  EXPECT_EQ(summedText(129, 5000000000), "0129\t\t\t5000000000");
  EXPECT_EQ(grandTotalsText(2147483648u, 3000000000),
            "\n\nGrand Totals\t\t\t-3-6-4-8\t\t\t3000000000");
}

}  // namespace
}  // namespace korve
