// Runs the real fiximp in batch mode on source texts whose bytes matter:
// the three line ends, NUL bytes inside fields, and number fields of a
// table filled from text fields of a specification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiximp/shell/testing/testing_e2e.h"

namespace fiximp {
namespace {

using testing::FieldLayout;
using testing::makeSpec;
using testing::Outcome;
using testing::ScratchDir;

const std::string kEnd = "End Spec Editor\n";

std::string summary(long records, long errors) {
  char text[120];
  std::snprintf(text, sizeof text,
                "\nImport Complete\n%5ld Records Imported\n%5ld Errors Detected\n\n", records,
                errors);
  return text;
}

std::string importing(const char* source, const char* table, const char* action) {
  return std::string("Importing Source File ") + source + " to Table " + table + "\nAction = " +
         action + "\n";
}

// The table as CSV rows, without the header line.
std::string rows(const ScratchDir& dir, const char* table) {
  const Outcome read = dir.tabread({"--csv", table});
  EXPECT_EQ(read.status, 0) << read.err;
  const size_t header = read.out.find('\n');
  return header == std::string::npos ? "" : read.out.substr(header + 1);
}

Outcome runImport(const ScratchDir& dir, const ImportSpec& spec, const std::string& source) {
  dir.writeSpec("IMPORT.SPC", spec);
  dir.write(spec.sourceFileName.c_str(), source);
  return dir.fiximp({"IMPORT.SPC"});
}

// The same lines with CR LF, LF alone and CR alone: an empty line, a tab,
// a short line, a line cut to the record, a last line without its end.
TEST(SourceTextE2E, TheThreeLineEndsGiveTheSameTable) {
  const std::vector<FieldLayout> fields = {{"Name", "A8", "1", "8"}, {"Qty", "N", "9", "4"}};
  const std::vector<std::string> lines = {"Smith     12", "", "\t12", "Jo", "Jones      7 and more",
                                          "Last       1"};
  const std::string expectedRows = "Smith,12\n,\n,12\nJo,\nJones,7\nLast,1\n";
  std::string tables[3];
  const char* const lineEnds[] = {"\r\n", "\n", "\r"};
  for (int form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    std::string source;
    for (size_t i = 0; i < lines.size(); ++i)
      source += lines[i] + (i + 1 < lines.size() ? lineEnds[form] : "");
    ScratchDir dir;
    const Outcome run =
        runImport(dir, makeSpec("LINES", "Create", "LINES.TXT", "12", fields), source);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, importing("LINES.TXT", "LINES", "Create") + summary(6, 0) + kEnd);
    tables[form] = rows(dir, "LINES");
  }
  EXPECT_EQ(tables[0], expectedRows);
  EXPECT_EQ(tables[1], tables[0]);
  EXPECT_EQ(tables[2], tables[0]);
}

// A NUL ends the text of its field only: the rest of the field is not
// stored (not even as bytes behind the NUL), the next field is read as
// usual, and a report shows the text up to the NUL.
TEST(SourceTextE2E, NulEndsTheTextOfItsField) {
  using namespace std::string_literals;
  const std::vector<FieldLayout> fields = {
      {"Word", "A10", "1", "10"}, {"Qty", "N", "11", "5"}, {"Tail", "A4", "16", "4"}};
  const std::string source = "AB\0CD     "s + "12\0" "4 "s + "WXYZ\r\n" +  // 1
                             "\0ZZZZZZZZZ"s + "1x\0" "9 "s + "VW\0Q\r\n"s;     // 2
  ScratchDir dir;
  const Outcome run = runImport(dir, makeSpec("NULS", "Create", "NULS.TXT", "19", fields), source);
  EXPECT_EQ(run.out, importing("NULS.TXT", "NULS", "Create") +
                         "\nData exception detected during import\n"
                         "Exception - Record:     2 - Field: Qty\r\nValue: 1x\r\n" +
                         summary(2, 1) + kEnd);
  EXPECT_EQ(rows(dir, "NULS"), "AB,12,WXYZ\n,,VW\n");
  const std::string table = dir.read("NULS.db");
  EXPECT_NE(table.find("AB" + std::string(8, '\0')), std::string::npos) << "41 42 00 00 ...";
  EXPECT_EQ(table.find("CD"), std::string::npos);
  EXPECT_EQ(table.find("ZZ"), std::string::npos);
}

// Appending from A fields of a specification hands the texts over as they
// stand: the table's N and $ fields take only what their check accepts,
// so "(", "," and ")" are data exceptions and the fields stay blank.
TEST(SourceTextE2E, AppendOfTextsToNumberFieldsRefusesPunctuation) {
  ScratchDir dir;
  const Outcome made = runImport(
      dir, makeSpec("AMOUNTS", "Create", "FIRST.TXT", "20", {{"Count", "N", "1", "10"},
                                                            {"Price", "$", "11", "10"}}),
      "1         2.50\r\n");
  ASSERT_EQ(made.status, 0) << made.out;
  const std::vector<FieldLayout> texts = {{"CountText", "A10", "1", "10"},
                                          {"PriceText", "A10", "11", "10"}};
  const std::string source = "1,234     (12)\r\n"
                             "12)       3.75\r\n"
                             "-5        1,5\r\n";
  const Outcome run = runImport(dir, makeSpec("AMOUNTS", "Append", "MORE.TXT", "20", texts), source);
  EXPECT_EQ(run.out, importing("MORE.TXT", "AMOUNTS", "Append") +
                         "\nData exception detected during import\n"
                         "Exception - Record:     1 - Field: CountText\r\nValue: 1,234\r\n"
                         "Exception - Record:     1 - Field: PriceText\r\nValue: (12)\r\n"
                         "Exception - Record:     2 - Field: CountText\r\nValue: 12)\r\n"
                         "Exception - Record:     3 - Field: PriceText\r\nValue: 1,5\r\n" +
                         summary(3, 4) + kEnd);
  EXPECT_EQ(rows(dir, "AMOUNTS"), "1,2.50\n,\n,3.75\n-5,\n");
}

}  // namespace
}  // namespace fiximp
