/*
 * Prints specifications to a sandboxed printer under a fixed clock and compares the output byte
 * for byte. One test holds a whole page as a literal; those for paging and for a command build it
 * with pageHeaders and fieldLine. These repeat the column widths independently of the code under
 * test, so a change of layout has to be made in both places. The sandbox sets DOS_PRN and the
 * clock, so it must exist before printSpecification is called.
 */
#include "fiximp/spec/spec_listing.h"

#include <gtest/gtest.h>

#include <string>

#include "fiximp/spec/testing/printer_sandbox.h"
#include "fiximp/spec/testing/spec_examples.h"

namespace fiximp {
namespace {

// Thirty-one seconds past 12:59 round up to the next minute, which here also changes the hour.
constexpr platform::LocalTime kFifthOfMarch1990{1990, 3, 5, 12, 59, 31, 40};  // prints 1:00 PM
constexpr int kFieldSpecsPerPage = 48;

// Pads as printf does for a minimum width: text already as wide comes out whole, not cut.
std::string leftIn(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
std::string rightIn(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

using testing::fieldSpec;

ImportSpec salesSpec() { return testing::tableSource("SALES.DB", "Create", "SALES.TXT", "40"); }

// The bytes a page's headers come out as on the printer.
std::string pageHeaders(const ImportSpec& spec, int page) {
  // Page 1 gets no form feed in front; the one that closes the printout is added by the tests
  // themselves.
  return std::string(page > 1 ? "\f" : "") + "Spec File: SALES.SPC     <3/05/90 @ 1:00 PM>     PAGE" +
         rightIn(std::to_string(page), 4) + "\r\n\r\n\r\n" +
         " Table Name: " + leftIn(std::string(spec.tableName.view()), 20) + "           Action: " +
         std::string(spec.action.view()) + "\r\n" +
         "Source Name: " + leftIn(std::string(spec.sourceFileName.view()), 20) +
         "    Record Length: " + std::string(spec.recordLength.view()) + "\r\n\r\n\r\n" +
         leftIn("Field Name", 30) + " " + leftIn("Field Type", 15) + " " + leftIn("Start Pos", 14) +
         " Length\r\n\r\n";
}

std::string fieldLine(const std::string& name, const std::string& type, const std::string& start,
                      const std::string& length) {
  // The widths are 33, 14, 5 and 12 with one blank between, so start "31" becomes three blanks and
  // two digits.
  return leftIn(name, 33) + " " + leftIn(type, 14) + " " + rightIn(start, 5) + " " + rightIn(length, 12) +
         "\r\n";
}

TEST(PrintSpecification, OnePageByteForByte) {
  testing::PrinterSandbox sandbox(kFifthOfMarch1990);
  ImportSpec spec = salesSpec();
  spec.tableName.assign("C:\\A\\LONGER\\PATH\\TO\\THE\\SALES.DB");  // 32 characters widen the line
  // A name of 25 characters, one of them outside ASCII (code page 437 0x81).
  spec.fieldSpecs = {fieldSpec("Customer\x81Name_Twenty_Five", "A255", "1", "30"),
                     fieldSpec("Amount", "$", "31", "10")};
  const PrintoutResult result = printSpecification(spec, "SALES.SPC");
  ASSERT_TRUE(result.succeeded) << result.errorText;
  EXPECT_EQ(result.fileName, sandbox.printerPath());
  // Byte 0x81 comes out as a two-byte UTF-8 letter, yet counts as one column: 25 characters and 8
  // blanks fill the 33 of the name.
  EXPECT_EQ(sandbox.printed(),
            "Spec File: SALES.SPC     <3/05/90 @ 1:00 PM>     PAGE   1\r\n\r\n\r\n"
            " Table Name: C:\\A\\LONGER\\PATH\\TO\\THE\\SALES.DB           Action: Create\r\n"
            "Source Name: SALES.TXT               Record Length: 40\r\n\r\n\r\n"
            "Field Name                     Field Type      Start Pos      Length\r\n\r\n"
            "Customer\u00fcName_Twenty_Five         A255               1           30\r\n"
            "Amount                            $                 31           10\r\n"
            "\f");
}

// 48 field specs to a page; the next one opens a new page with a form feed
// and both headers again.
TEST(PrintSpecification, FortyEightFieldSpecsToAPage) {
  // 48 fills one page and must not open a second; 49 puts a single line on page 2, and 97 a single
  // line on page 3.
  for (int count : {kFieldSpecsPerPage, kFieldSpecsPerPage + 1, 2 * kFieldSpecsPerPage + 1}) {
    testing::PrinterSandbox sandbox(kFifthOfMarch1990);
    ImportSpec spec = salesSpec();
    std::string expected;
    for (int i = 0; i < count; ++i) {
      const std::string name = "Field" + std::to_string(i + 1);
      spec.fieldSpecs.push_back(fieldSpec(name, "N", std::to_string(i % 40 + 1), "1"));
      // i = 0 gives page 1, 48 gives page 2 and 96 gives page 3.
      if (i % kFieldSpecsPerPage == 0) expected += pageHeaders(spec, i / kFieldSpecsPerPage + 1);
      expected += fieldLine(name, "N", std::to_string(i % 40 + 1), "1");
    }
    expected += "\f";
    const PrintoutResult result = printSpecification(spec, "SALES.SPC");
    ASSERT_TRUE(result.succeeded) << result.errorText;
    EXPECT_EQ(sandbox.printed(), expected) << count << " field specs";
  }
}

TEST(PrintSpecification, NoFieldSpecsPrintsOnlyTheFormFeed) {
  testing::PrinterSandbox sandbox(kFifthOfMarch1990);
  ASSERT_TRUE(printSpecification(salesSpec(), "SALES.SPC").succeeded);
  // Headers are printed only when a field spec needs a line, so without any there is no page
  // header either.
  EXPECT_EQ(sandbox.printed(), "\f");
}

TEST(PrintSpecification, ThroughACommand) {
  testing::PrinterSandbox sandbox(kFifthOfMarch1990);
  sandbox.usePrinter("|cat > piped.txt");
  ImportSpec spec = salesSpec();
  spec.fieldSpecs = {fieldSpec("Amount", "$", "31", "10")};
  const PrintoutResult result = printSpecification(spec, "SALES.SPC");
  ASSERT_TRUE(result.succeeded) << result.errorText;
  // The output went to a command, so there is no file name to report.
  EXPECT_EQ(result.fileName, "");
  EXPECT_EQ(sandbox.box().readFile("piped.txt"),
            pageHeaders(spec, 1) + fieldLine("Amount", "$", "31", "10") + "\f");
}

TEST(PrintSpecification, PrinterFailuresAreReported) {
  const struct {
    const char* printer;
    const char* message;  // part of the error text
  } cases[] = {
      {"/dev/full", "No space left on device"},
      {"NO/SUCH/DIRECTORY", "Cannot open"},
      {"|exit 3", "failed with exit status 3"},
  };
  // /dev/full can be opened but refuses the data, the second path fails at opening, and the third
  // failure shows only in the command's exit status.
  for (const auto& c : cases) {
    testing::PrinterSandbox sandbox(kFifthOfMarch1990);
    sandbox.usePrinter(c.printer);
    ImportSpec spec = salesSpec();
    spec.fieldSpecs = {fieldSpec("Amount", "$", "31", "10")};
    const PrintoutResult result = printSpecification(spec, "SALES.SPC");
    EXPECT_FALSE(result.succeeded) << c.printer;
    EXPECT_NE(result.errorText.find(c.message), std::string::npos) << c.printer << ": " << result.errorText;
  }
}

}  // namespace
}  // namespace fiximp
