// The spec text on its own: its look, its reading of every value a spec
// file can hold, and the refusals of its form and of the editor's checks.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fiximp/spec/testing/spec_examples.h"
#include "tools/spectext/spec_text.h"
#include "tools/spectext/spec_text_checks.h"

namespace {

using fiximp::FieldSpec;
using fiximp::ImportSpec;
using fiximp::testing::fieldSpec;
using fiximp::testing::tableSource;
using spectext::parseSpecText;
using spectext::printSpecText;

// The specification that kSalesText shows and that the handwritten text further down must also
// read as, so the three have to be changed together.
ImportSpec salesSpec() {
  ImportSpec spec = tableSource("SALES", "Create", "SALES.TXT", "46");
  spec.fieldSpecs = {fieldSpec("Customer", "A20", "1", "20"), fieldSpec("Sale Date", "D", "33", "10")};
  return spec;
}

// The columns are as wide as their widest cell plus two: 13 for the names, set by the quoted "Sale
// Date", then 6 for "Type" and 7 for "Start". The last column is not padded, so no line ends in
// blanks.
constexpr std::string_view kSalesText =
    "Table Name:       SALES\n"
    "Action:           Create\n"
    "Source File Name: SALES.TXT\n"
    "Record Length:    46\n"
    "#      Field Name   Type  Start  Length\n"
    "Field: Customer     A20   1      20\n"
    "Field: \"Sale Date\"  D     33     10\n";

TEST(SpecTextTest, PrintsOneLabelledLinePerItemAndFieldSpec) {
  EXPECT_EQ(printSpecText(salesSpec()), kSalesText);
}

TEST(SpecTextTest, ReadsWhatItPrints) {
  const spectext::ParsedSpecText parsed = parseSpecText(kSalesText);
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  EXPECT_EQ(parsed.spec, salesSpec());
  EXPECT_EQ(parsed.lines.tableSource, (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_EQ(parsed.lines.fieldSpecs, (std::vector<int>{6, 7}));
}

// How a value is written, and that it reads back as itself.
TEST(SpecTextTest, QuotesAndEscapesOnlyWhatNeedsIt) {
  // The value is in code page 437 bytes, as a specification holds it; the written form is the
  // UTF-8 the text shows.
  struct Case {
    std::string value;
    std::string written;
  };
  // A backslash is doubled only where something else, such as a blank or a quote, already forces
  // the quotes. The literal "Gr\x94\xE1" "e" is split because the 'e' would otherwise be read as a
  // third hex digit of the escape.
  const Case cases[] = {
      {"C:\\DATA\\SALES.DB", "C:\\DATA\\SALES.DB"},  // '\' is itself in a bare value
      {"", "\"\""},
      {"Sale Date", "\"Sale Date\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"#1", "\"#1\""},
      {"No#1", "No#1"},
      {"a=b", "a=b"},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\ \"", "\"back\\\\ \\\"\""},
      {"tab\there", "\"tab\\x09here\""},
      {"\x01\x7F\xFF", "\"\\x01\\x7F\\xFF\""},
      {"Gr\x94\xE1" "e", "Größe"},  // code page 437 as its glyphs
      {"\xCD\xCD", "══"},
  };
  for (const Case& c : cases) {
    // The table-level values stay empty and print as "" lines, which the reader needs: it refuses
    // a text that lacks one of the four.
    ImportSpec spec;
    spec.fieldSpecs = {fieldSpec(c.value, "N", "1", "1")};
    const std::string text = printSpecText(spec);
    // The blank at the end pins where the written value ends, so a longer form would not match. It
    // is there for any value, since the name is not the last column and gets at least two blanks.
    EXPECT_NE(text.find("Field: " + c.written + " "), std::string::npos) << c.value << "\n" << text;
    const spectext::ParsedSpecText parsed = parseSpecText(text);
    ASSERT_FALSE(parsed.error) << c.value << ": " << parsed.error->message;
    EXPECT_EQ(parsed.spec, spec) << c.value;
  }
}

// The length runs from 0 to the full capacity, both included, so empty values and values that just
// fit come up as well.
std::string randomText(std::mt19937& random, size_t capacity) {
  std::uniform_int_distribution<size_t> length(0, capacity);
  // Mostly the awkward bytes: blanks, quotes, backslashes, '#', controls.
  const std::string awkward = " \"\\#:\t\x01\x7F\xFFx";
  // Bytes start at 1 because a value cannot hold the byte 0. The pick is an even choice between
  // the awkward list and any byte at all.
  std::uniform_int_distribution<int> byte(1, 255), pick(0, 1);
  std::uniform_int_distribution<size_t> which(0, awkward.size() - 1);
  std::string text(length(random), ' ');
  for (char& c : text) c = pick(random) ? awkward[which(random)] : static_cast<char>(byte(random));
  return text;
}

// N is the member's own capacity, so the random text always fits and the result of assign needs no
// look.
template <size_t N>
void fillRandom(fiximp::SpecText<N>& member, std::mt19937& random) {
  member.assign(randomText(random, N));
}

// Every value a spec file can hold (any bytes but NUL, up to each
// capacity) prints as a text that reads back as the same specification.
TEST(SpecTextTest, EveryValueReadsBackAsItWasPrinted) {
  // The fixed seed makes each run with the same standard library try the same specifications, so a
  // failure can be repeated.
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    ImportSpec spec;
    fillRandom(spec.tableName, random);
    fillRandom(spec.action, random);
    fillRandom(spec.sourceFileName, random);
    fillRandom(spec.recordLength, random);
    // With 0 field specs the text has no heading and no Field lines, a form that must read back
    // too.
    spec.fieldSpecs.resize(std::uniform_int_distribution<size_t>(0, 6)(random));
    for (FieldSpec& field : spec.fieldSpecs) {
      fillRandom(field.fieldName, random);
      fillRandom(field.fieldType, random);
      fillRandom(field.startPosition, random);
      fillRandom(field.fieldLength, random);
    }
    const std::string text = printSpecText(spec);
    const spectext::ParsedSpecText parsed = parseSpecText(text);
    // An ASSERT ends the test at the first bad round and shows its text, where an EXPECT could
    // repeat the failure for thousands of rounds.
    ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->message << "\n" << text;
    ASSERT_EQ(parsed.spec, spec) << text;
  }
}

// One text mixes the freedoms a writer has: CRLF line ends, labels in any case, tabs between
// values, items in any order, a comment behind a value, an escape in quotes (\x54 is 'T') and a
// last line without an end. The reader trims blanks and tabs only, so this also relies on the '\r'
// being gone before readLine gets the line.
TEST(SpecTextTest, ReadsTextsWrittenByHand) {
  const spectext::ParsedSpecText parsed = parseSpecText(
      "# made by hand\r\n"
      "\r\n"
      "record length: 46   # the longest line\r\n"
      "  FIELD:\tCustomer\tA20 1 20\r\n"
      "Source File Name: \"SALES.\\x54XT\"\r\n"
      "Action: Create\r\n"
      "Field: \"Sale Date\" D 33 10\r\n"
      "Table Name: SALES");
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  EXPECT_EQ(parsed.spec, salesSpec());
  EXPECT_EQ(parsed.lines.tableSource, (std::array<int, 4>{8, 6, 5, 3}));
}

// The line is 0 where the text as a whole is at fault.
struct Refusal {
  std::string text;
  int line;
  std::string message;
};

// Without the checks, the fault must come from parseSpecText. With them, the text must first read
// cleanly and the fault must come from checkSpecText, so a slip in a case's form cannot pass for
// the check it is meant to try. A failed ASSERT leaves this function and skips the remaining
// cases.
void expectRefusals(const std::vector<Refusal>& cases, bool withChecks) {
  for (const Refusal& c : cases) {
    const spectext::ParsedSpecText parsed = parseSpecText(c.text);
    std::optional<spectext::SpecTextError> error = parsed.error;
    if (withChecks) {
      ASSERT_FALSE(error) << c.text << "\n" << error->message;
      error = spectext::checkSpecText(parsed);
    }
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(error->line, c.line) << c.text;
    EXPECT_EQ(error->message, c.message) << c.text;
  }
}

const std::string kTable = "Table Name: SALES\nAction: Create\nSource File Name: SALES.TXT\n";

TEST(SpecTextTest, RefusesMalformedLinesWithTheirNumber) {
  // Needed for the Field cases alone, to put the faulty line on 5. The other faults stop the
  // reader on their own line, before it asks whether all four items came, so their texts can be
  // short.
  const std::string full = kTable + "Record Length: 40\n";
  expectRefusals(
      {
          {"Table Name SALES\n", 1, "expected a label and a colon, such as \"Table Name: SALES\""},
          {"\nTable: SALES\n", 2,
           "unknown label \"Table\": the labels are Table Name, Action, Source File Name, Record "
           "Length and Field"},
          {"Table Name:\n", 1, "Table Name takes one value (\"\" for an empty one)"},
          {"Table Name: SALES OTHER\n", 1, "Table Name takes one value (\"\" for an empty one)"},
          {"Table Name: SALES\nTable Name: OTHER\n", 2, "a second Table Name line (the first is line 1)"},
          {"Table Name: \"SALES\n", 1, "a quoted value has no closing '\"'"},
          {"Table Name: \"SA\"LES\n", 1,
           "a quoted value must be followed by a blank or the end of the line"},
          {"Table Name: SA\"LES\"\n", 1,
           "a value holding '\"' must be written in quotes, with \\\" for the '\"'"},
          {"Table Name: \"SA\\LES\"\n", 1, "a '\\' inside quotes must begin \\\", \\\\ or \\xHH"},
          {"Table Name: \"\\x4\"\n", 1, "a '\\' inside quotes must begin \\\", \\\\ or \\xHH"},
          {"Table Name: \"\\x00\"\n", 1, "a value cannot hold the byte 0"},
          {"Table Name: \xE2\x82\xAC\n", 1, "the character U+20AC has no code page 437 form"},
          {"Table Name: \xC3\n", 1, "the text is not UTF-8 here"},
          {"Table Name: " + std::string(33, 'X') + "\n", 1,
           "Table Name holds 33 characters, more than the 32 it can hold"},
          {"Action: OVERWRITES\n", 1, "Action holds 10 characters, more than the 9 it can hold"},
          {full + "Field: Name A20 1\n", 5,
           "a Field line takes four values: name, type, starting position and length"},
          {full + "Field: Name A255X 1 2\n", 5,
           "Field Type holds 5 characters, more than the 4 it can hold"},
          {kTable, 0, "no Record Length line"},
      },
      false);
}

TEST(SpecTextTest, RefusesAMoreThanFullSpecification) {
  std::string text = kTable + "Record Length: 5120\n";
  for (int i = 0; i < 256; ++i) text += "Field: F" + std::to_string(i) + " A1 1 1\n";
  expectRefusals({{text, 4 + 256, "Cannot have more than 255 field specs"}}, false);
}

// The editor's checks and messages, on the line of the failing value.
TEST(SpecTextTest, RefusesWhatTheEditorWouldNotSave) {
  const std::string length = "Record Length: 40\n";
  const std::string field = "Field: Name A20 1 20\n";
  // Each text reads without a fault and fails in one check. With a record of 40 characters,
  // position 41 is the first one outside, and a field from 40 with length 2 would end at 41. The
  // second "name" in lower case shows that field names are compared without regard to case. The
  // Action case puts its line first, to show that the number follows the text and not the order of
  // the items.
  expectRefusals(
      {
          {"Table Name: SALES.TXT\nAction: Create\nSource File Name: S.TXT\n" + length + field, 1,
           "Invalid Table Name"},
          {"Table Name: \" SALES\"\nAction: Create\nSource File Name: S.TXT\n" + length + field, 1,
           "Table Name cannot begin with a blank"},
          {"Action: Creat\nTable Name: SALES\nSource File Name: S.TXT\n" + length + field, 1,
           "Action must be 'create', 'append', or 'overwrite'"},
          {kTable + "Record Length: 5121\n" + field, 4, "Invalid Record Length"},
          {kTable + length, 0, "no Field line: a specification needs one"},
          {kTable + length + "Field: \"\" \"\" \"\" \"\"\n", 5, "Please delete empty field spec"},
          {kTable + length + field + "Field: Name N 21 5\n", 6, "Duplicate Field Name"},
          {kTable + length + field + "Field: name N 21 5\n", 6, "Duplicate Field Name"},
          {"Table Name: out/\nAction: Create\nSource File Name: S.TXT\n" + length + field, 1,
           "Invalid Table Name"},
          {"Table Name: SALES\nAction: Create\nSource File Name: \"data/a\\x01b\"\n" + length +
               field, 3, "Invalid Source File Name"},
          {kTable + length + field + "Field: Qty A0 21 5\n", 6, "Invalid Field Type"},
          {kTable + length + field + "Field: Qty N 41 1\n", 6, "Starting Position Outside Record Bounds"},
          {kTable + length + field + "Field: Qty N 40 2\n", 6, "Field Length Outside Record Bounds"},
      },
      true);
}

}  // namespace
