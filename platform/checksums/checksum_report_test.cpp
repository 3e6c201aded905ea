// The checksum report's lines as KORVE writes them, and reading them back.
#include "platform/checksums/checksum_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(ChecksumReportText, SumDigitsAreFourSignedDigits) {
  struct Case {
    uint32_t sum;
    const char* digits;
  };
  // 4294967296u does not fit in 32 bits, so the last sum is worked out in a wider type; it gives
  // 4294966062, which is -1234 when read as signed.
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
  // Blanks are counted by the caller and not derived from kNameColumn, so a changed column width
  // makes the tests fail.
  std::string text = "\n";
  return text.append(shown).append(blanks, ' ');
}

TEST(ChecksumReportText, FileLinePrefixAlignsTheResultColumn) {
  struct Case {
    std::string name;
    std::string prefix;
  };
  // Up to 31 characters, name and blanks together fill 32 columns. A name of three blanks keeps
  // its first one and gets 31 more, which is the same text as for an empty name.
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

// 3000000000 would turn negative in a signed 32-bit length, and 5000000000 does not fit in 32 bits
// at all. The sum beside it still shows its minus signs, as the two are formatted independently.
TEST(ChecksumReportText, LengthsBeyondTwoGigabytesStayPositive) {
  EXPECT_EQ(summedText(129, 5000000000), "0129\t\t\t5000000000");
  EXPECT_EQ(grandTotalsText(2147483648u, 3000000000),
            "\n\nGrand Totals\t\t\t-3-6-4-8\t\t\t3000000000");
}

// A report as KORVE writes it, of the files given by name, sum and length.
std::string reportOf(const std::vector<ListedFile>& files) {
  // Digits are copied as given, without sumDigits, so a test can list any digit text. The totals
  // can be zero because reading skips their line without comparing them.
  std::string text = headingText();
  for (const ListedFile& file : files) {
    text += fileLinePrefix(file.name);
    text += file.summed ? file.digits + "\t\t\t" + std::to_string(file.length) : std::string(kCannotOpenText);
  }
  return text + grandTotalsText(0, 0) + std::string(kEndText);
}

TEST(ChecksumReportReading, GivesBackEveryFileLineOfAReport) {
  // The names try the places where a line could be split wrongly: blanks inside the name, a name
  // wider than its column, and one that begins like the totals line.
  const std::vector<ListedFile> files = {
      {"TANGRIM.EXE", true, "4412", 24000},
      {"EXAMPLES\\README.TXT", true, "0007", 3},
      {"NAME WITH BLANKS", true, "-3-6-4-8", 5000000000},
      {std::string(40, 'L'), true, "000-1", 0},
      {"GONE", false, "", 0},
      {"Grand Totals", true, "0129", 1},
  };
  for (const std::string& lineEnd : {std::string("\n"), std::string("\r\n")}) {
    std::string text = reportOf(files);
    if (lineEnd != "\n") {
      std::string crlf;
      // Each line feed becomes CR LF, and a Ctrl+Z closes the text; the same files must come back,
      // with no carriage return left in a length or failure text.
      for (char c : text) crlf += c == '\n' ? lineEnd : std::string(1, c);
      text = crlf + "\x1A";
    }
    const ReadReport read = readChecksumReport(text);
    ASSERT_EQ(read.problem, "") << "line ends " << lineEnd.size();
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(read.files.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(read.files[i].name, files[i].name);
      EXPECT_EQ(read.files[i].summed, files[i].summed) << files[i].name;
      EXPECT_EQ(read.files[i].digits, files[i].digits) << files[i].name;
      EXPECT_EQ(read.files[i].length, files[i].length) << files[i].name;
    }
  }
}

TEST(ChecksumReportReading, ALineThatIsNoReportLineIsNamed) {
  const std::string heading = headingText();
  struct Case {
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      {heading + "\nsome text", "line 8 is not a line of a checksum report"},
      {heading + "\nNAME                            12345\t\t\t5", "line 8 is not a line of a checksum report"},
      {heading + "\nNAME                            0129\t\t\t-5", "line 8 is not a line of a checksum report"},
      {heading + "\nNAME                            0129\t\t\t", "line 8 is not a line of a checksum report"},
      {heading + "\nNAME0129\t\t\t5", "line 8 is not a line of a checksum report"},
      {heading + "\nNAME                            00-1-2\t\t\t5", ""},
      {heading + "\nNAME                            0--1\t\t\t5", "line 8 is not a line of a checksum report"},
      {heading + "\nNAME***Cannot open***", "line 8 is not a line of a checksum report"},
      {"\x1A" "anything after the end of the text", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(readChecksumReport(c.text).problem, c.problem) << c.text;
}

TEST(ChecksumReportReading, FiguresMatchOnlyWithTheSameDigitsAndLength) {
  const ListedFile listed{"A", true, sumDigits(132), 2};
  EXPECT_TRUE(figuresMatch(listed, {132, 2}));
  EXPECT_TRUE(figuresMatch(listed, {10132, 2}));  // the report keeps four digits
  EXPECT_FALSE(figuresMatch(listed, {133, 2}));
  EXPECT_FALSE(figuresMatch(listed, {132, 3}));
  // The length agrees at 0, yet an entry that was never summed must not match an empty file.
  EXPECT_FALSE(figuresMatch({"A", false, "", 0}, {0, 0}));
}

}  // namespace
}  // namespace platform
