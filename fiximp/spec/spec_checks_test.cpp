/*
 * Tests the two checks mostly through tables of cases: a specification that passes gets one text
 * changed, and the failing field and its message are compared with the expected ones. Because a
 * check stops at its first failure, the other texts have to be good, or they would hide the one
 * under test. Separate tests cover the order of the checks, the comparison of names across a list,
 * and the record length that passes from the Table/Source check to the field spec check through a
 * CheckMemory.
 */
#include "fiximp/spec/spec_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fiximp/spec/testing/spec_examples.h"

namespace fiximp {
namespace {

using testing::fieldSpec;

// Each of the four texts here must pass by itself. If, say, the table name were bad, the cases for
// the three later fields would all report TableNameField.
ImportSpec goodTableSource() {
  return testing::tableSource("SALES.DB", "Create", "C:\\DATA\\SALES.TXT", "40");
}

// One Table/Source text changed from the good specification.
ImportSpec withTableSourceText(int field, const char* text) {
  // Starts from a new good specification on each call, so no case sees the change made by another.
  ImportSpec spec = goodTableSource();
  // An index outside these four would give back the good specification unchanged, so a further
  // field in the pane needs its own case here.
  switch (field) {
    case TableNameField: spec.tableName.assign(text); break;
    case ActionField: spec.action.assign(text); break;
    case SourceFileNameField: spec.sourceFileName.assign(text); break;
    case RecordLengthField: spec.recordLength.assign(text); break;
  }
  return spec;
}

// Changes one field at a time, so the expected failure is either that same field or none.
TEST(CheckTableSource, FirstFailingFieldAndItsMessage) {
  const std::string kBadAction = "Action must be 'create', 'append', or 'overwrite'";
  // In the record length rows, "4O" ends with the letter O and fails as not all digits, while "0"
  // and "5121" are digits and fail on the range; the three share one message. The rows "5120" and
  // "5121" stand on the two sides of the upper limit.
  const struct {
    int field;
    const char* text;
    int failing;  // kAllFieldsPass when the specification passes
    std::string message;
  } cases[] = {
      {TableNameField, "SALES.DB", kAllFieldsPass, ""},
      {TableNameField, "SALES.db", kAllFieldsPass, ""},
      {TableNameField, "SALES", kAllFieldsPass, ""},
      {TableNameField, "A:\\TABLES\\SALES.Db", kAllFieldsPass, ""},
      {TableNameField, "SALES.TXT", TableNameField, "Invalid Table Name"},
      {TableNameField, "SALES.D", TableNameField, "Invalid Table Name"},
      {TableNameField, ".DB", TableNameField, "Invalid Table Name"},  // only 3 characters
      {TableNameField, "SAL ES", TableNameField, "Invalid Table Name"},
      {TableNameField, " SALES", TableNameField, "Table Name cannot begin with a blank"},
      {TableNameField, "", TableNameField, "Table Name cannot begin with a blank"},
      {TableNameField, "../out/sales_2025", kAllFieldsPass, ""},
      {TableNameField, "out/sales.2025.DB", kAllFieldsPass, ""},
      {TableNameField, "out/", TableNameField, "Invalid Table Name"},
      {TableNameField, "out/.db", TableNameField, "Invalid Table Name"},
      {TableNameField, "out/sales\x1b", TableNameField, "Invalid Table Name"},
      {ActionField, "CREATE", kAllFieldsPass, ""},
      {ActionField, "append", kAllFieldsPass, ""},
      {ActionField, "OverWrite", kAllFieldsPass, ""},
      {ActionField, " Create", ActionField, "Action cannot begin with a blank"},
      {ActionField, "", ActionField, "Action cannot begin with a blank"},
      {ActionField, "Creat", ActionField, kBadAction},
      {ActionField, "CREATES", ActionField, kBadAction},
      {SourceFileNameField, "IN", kAllFieldsPass, ""},
      {SourceFileNameField, " IN.TXT", SourceFileNameField, "Source File Name cannot begin with a blank"},
      {SourceFileNameField, "IN+OUT.TXT", SourceFileNameField, "Invalid Source File Name"},
      // A name with a "/" is a host path: no 8.3 rule, but no control character.
      {SourceFileNameField, "DATA/IN.TXT", kAllFieldsPass, ""},
      {SourceFileNameField, "../data/sales_2025.txt", kAllFieldsPass, ""},
      {SourceFileNameField, "/srv/in+out;1.txt", kAllFieldsPass, ""},
      {SourceFileNameField, "data/in\tx.txt", SourceFileNameField, "Invalid Source File Name"},
      {SourceFileNameField, "data/in\x7f.txt", SourceFileNameField, "Invalid Source File Name"},
      {RecordLengthField, "1", kAllFieldsPass, ""},
      {RecordLengthField, "5120", kAllFieldsPass, ""},
      {RecordLengthField, "5121", RecordLengthField, "Invalid Record Length"},
      {RecordLengthField, "0", RecordLengthField, "Invalid Record Length"},
      {RecordLengthField, "4O", RecordLengthField, "Invalid Record Length"},
      {RecordLengthField, "-1", RecordLengthField, "Invalid Record Length"},
      {RecordLengthField, " 40", RecordLengthField, "Record Length cannot begin with a blank"},
      {RecordLengthField, "", RecordLengthField, "Record Length cannot begin with a blank"},
  };
  for (const auto& c : cases) {
    // A new memory for each case keeps the record length of one row from reaching the next; its
    // value is tested separately in RemembersTheRecordLengthValue.
    CheckMemory memory;
    const CheckResult result = checkTableSource(withTableSourceText(c.field, c.text), memory);
    // The label gives the changed field and its text, since a failure inside the loop would
    // otherwise not tell which row it belongs to.
    EXPECT_EQ(result.field, c.failing) << "field " << c.field << " \"" << c.text << '"';
    EXPECT_EQ(result.message, c.message) << "field " << c.field << " \"" << c.text << '"';
    // Ties passed() to the index: it has to be true exactly for the rows that expect
    // kAllFieldsPass.
    EXPECT_EQ(result.passed(), c.failing == kAllFieldsPass);
  }
}

TEST(CheckTableSource, StopsAtTheFirstFailure) {
  ImportSpec spec = goodTableSource();
  // Two faults at once, in the second and the fourth field: Action is reported because it is
  // checked before the record length.
  spec.action.assign("Creat");
  spec.recordLength.assign("0");
  CheckMemory memory;
  EXPECT_EQ(checkTableSource(spec, memory).field, ActionField);
  // A third fault, in the first field, moves the reported failure forward although the other two
  // are still there.
  spec.tableName.assign("SALES.TXT");
  EXPECT_EQ(checkTableSource(spec, memory).field, TableNameField);
}

// The record length value is kept once the text is all digits, even out of
// range, and left alone when the check does not get that far.
TEST(CheckTableSource, RemembersTheRecordLengthValue) {
  // The memory starts at 7, a value that no row's text gives, so a 7 afterwards means that nothing
  // was written. The row "0" expects 0 and so shows that even this value is stored. In the last
  // row "40" is good, but the table name SALES.TXT ends the check before the record length is
  // read.
  const struct {
    const char* tableName;
    const char* recordLength;
    long remembered;
  } cases[] = {
      {"SALES", "40", 40}, {"SALES", "5121", 5121}, {"SALES", "0", 0},
      {"SALES", "4O", 7},  {"SALES", " 40", 7},      {"SALES.TXT", "40", 7},
  };
  for (const auto& c : cases) {
    ImportSpec spec = goodTableSource();
    spec.tableName.assign(c.tableName);
    spec.recordLength.assign(c.recordLength);
    CheckMemory memory{7};
    // The result is left aside, as some rows pass and others fail; only the memory counts here.
    checkTableSource(spec, memory);
    EXPECT_EQ(memory.recordLength, c.remembered) << c.tableName << " " << c.recordLength;
  }
}

// Builds the label of a failed case. Each text stands in quotes, so that empty texts and leading
// blanks can be seen: a spec with no type reads "Amount" "" "1" "10".
std::string describe(const FieldSpec& spec) {
  std::string text;
  // The views point into spec, which outlives the loop, so the texts are copied only when they are
  // added to the label.
  for (std::string_view part : {spec.fieldName.view(), spec.fieldType.view(), spec.startPosition.view(),
                                spec.fieldLength.view()}) {
    text += '"';
    text += part;
    text += "\" ";
  }
  return text;
}

// Each row is checked as the only field spec of its list, so Duplicate Field Name cannot get in
// the way of the expected message.
TEST(CheckFieldSpec, FirstFailingFieldAndItsMessage) {
  const std::string kStartOutside = "Starting Position Outside Record Bounds";
  const std::string kLengthOutside = "Field Length Outside Record Bounds";
  const std::string kStartBlank = "Starting Position cannot begin with a blank";
  // The type rows use start 1 and length 10, which end at column 10 of 40, so only the type can
  // fail. The last row has a bad type, start and length together and expects the type, the first
  // of them to be checked.
  const struct {
    FieldSpec spec;
    int failing;
    std::string message;
  } cases[] = {
      {fieldSpec("Amount", "n", "1", "10"), kAllFieldsPass, ""},
      {fieldSpec("Amount", "$", "1", "10"), kAllFieldsPass, ""},
      {fieldSpec("Amount", "D", "1", "10"), kAllFieldsPass, ""},
      {fieldSpec("Amount", "s", "1", "10"), kAllFieldsPass, ""},
      {fieldSpec("Amount", "A1", "1", "10"), kAllFieldsPass, ""},
      {fieldSpec("Amount", "a255", "1", "10"), kAllFieldsPass, ""},
      {fieldSpec("Amount", "A", "1", "10"), FieldTypeField, "Invalid Field Type"},
      {fieldSpec("Amount", "A0", "1", "10"), FieldTypeField, "Invalid Field Type"},
      {fieldSpec("Amount", "A256", "1", "10"), FieldTypeField, "Invalid Field Type"},
      {fieldSpec("Amount", "A1x", "1", "10"), FieldTypeField, "Invalid Field Type"},
      {fieldSpec("Amount", "NN", "1", "10"), FieldTypeField, "Invalid Field Type"},
      {fieldSpec("Amount", "X", "1", "10"), FieldTypeField, "Invalid Field Type"},
      {fieldSpec("Amount", " N", "1", "10"), FieldTypeField, "Field Type cannot begin with a blank"},
      {fieldSpec("Amount", "", "1", "10"), FieldTypeField, "Field Type cannot begin with a blank"},
      {fieldSpec("", "", "", ""), FieldNameField, "Please delete empty field spec"},
      {fieldSpec("", "N", "1", "1"), FieldNameField, "Field Name cannot begin with a blank"},
      {fieldSpec(" Amount", "N", "1", "1"), FieldNameField, "Field Name cannot begin with a blank"},
      // Against a record length of 40.
      {fieldSpec("Amount", "N", "40", "1"), kAllFieldsPass, ""},
      {fieldSpec("Amount", "N", "1", "40"), kAllFieldsPass, ""},
      {fieldSpec("Amount", "N", "40", "2"), FieldLengthField, kLengthOutside},
      {fieldSpec("Amount", "N", "1", "41"), FieldLengthField, kLengthOutside},
      {fieldSpec("Amount", "N", "1", "0"), FieldLengthField, kLengthOutside},
      {fieldSpec("Amount", "N", "41", "1"), StartPositionField, kStartOutside},
      {fieldSpec("Amount", "N", "0", "1"), StartPositionField, kStartOutside},
      {fieldSpec("Amount", "N", "4x", "1"), StartPositionField, "Invalid Starting Position"},
      {fieldSpec("Amount", "N", "-1", "1"), StartPositionField, "Invalid Starting Position"},
      {fieldSpec("Amount", "N", " 1", "1"), StartPositionField, kStartBlank},
      {fieldSpec("Amount", "N", "", "1"), StartPositionField, kStartBlank},
      {fieldSpec("Amount", "N", "1", "1x"), FieldLengthField, "Invalid Field Length"},
      {fieldSpec("Amount", "N", "1", ""), FieldLengthField, "Field Length cannot begin with a blank"},
      {fieldSpec("Amount", "X", "x", "x"), FieldTypeField, "Invalid Field Type"},  // the first failure
  };
  // The record length is set directly, without a Table/Source check before it. Start 40 with
  // length 1 and start 1 with length 40 both end on column 40, the last one allowed.
  const CheckMemory memory{40};
  for (const auto& c : cases) {
    // checkFieldSpec takes the whole list and an index, so even a single field spec is wrapped in
    // a vector and checked at index 0.
    const std::vector<FieldSpec> list = {c.spec};
    const CheckResult result = checkFieldSpec(list, 0, memory);
    const std::string label = describe(c.spec);
    EXPECT_EQ(result.field, c.failing) << label;
    EXPECT_EQ(result.message, c.message) << label;
  }
}

// The first and third names are equal, and the second differs from them only by case.
TEST(CheckFieldSpec, NamesMustDifferFromEveryOtherFieldSpec) {
  const std::vector<FieldSpec> list = {fieldSpec("Name", "A10", "1", "10"),
                                       fieldSpec("NAME", "A10", "11", "10"),
                                       fieldSpec("Name", "A10", "21", "10")};
  const CheckMemory memory{40};
  // Checks both members of the pair: from index 0 the equal name lies further on, from index 2 it
  // lies before, so a search in one direction only would fail one of the two rounds.
  for (size_t current : {size_t{0}, size_t{2}}) {
    const CheckResult result = checkFieldSpec(list, current, memory);
    EXPECT_EQ(result.field, FieldNameField) << current;
    EXPECT_EQ(result.message, "Duplicate Field Name") << current;
  }
  // Needs the other fields to be good as well: A10 is a valid type, and columns 11 to 20 lie
  // within the record of 40.
  EXPECT_TRUE(checkFieldSpec(list, 1, memory).passed()) << "case counts";
}

// The table gives every field name a capital first letter: "name" would be
// stored as "Name", and the table would hold two fields of one name.
TEST(CheckFieldSpec, NamesAreComparedAsTheTableStoresThem) {
  // As stored, the four names are Name, Name, NAME and NAME, which makes two pairs, though no two
  // of the texts are equal as typed.
  const std::vector<FieldSpec> list = {fieldSpec("Name", "A10", "1", "10"),
                                       fieldSpec("name", "A10", "11", "10"),
                                       fieldSpec("nAME", "A10", "21", "10"),
                                       fieldSpec("NAME", "A10", "31", "10")};
  const CheckMemory memory{40};
  EXPECT_EQ(checkFieldSpec(list, 1, memory).message, "Duplicate Field Name");
  // The spelling that is already in its stored form is reported too, because both sides are
  // converted before they are compared.
  EXPECT_EQ(checkFieldSpec(list, 0, memory).message, "Duplicate Field Name");
  EXPECT_EQ(checkFieldSpec(list, 2, memory).message, "Duplicate Field Name") << "NAME, as stored";
}

// The bounds are those of the record length last read by the Table/Source
// check, whether or not it was in range.
TEST(CheckFieldSpec, UsesTheRememberedRecordLength) {
  ImportSpec spec = goodTableSource();
  // A field of one character at column 5121 fits only when the remembered record length is at
  // least 5121, one more than the Table/Source check accepts.
  spec.fieldSpecs = {fieldSpec("Amount", "N", "5121", "1")};
  CheckMemory memory;
  // Nothing has been remembered yet, so the bound is 0 and the start position 5121 lies outside
  // it.
  EXPECT_EQ(checkFieldSpec(spec.fieldSpecs, 0, memory).field, StartPositionField);
  spec.recordLength.assign("5121");
  // The check refuses 5121 as a record length but has stored it in memory by then.
  EXPECT_EQ(checkTableSource(spec, memory).field, RecordLengthField);
  // The same field now passes: its start 5121 is not above the bound, and its last column is 5121
  // + 1 - 1 = 5121.
  EXPECT_TRUE(checkFieldSpec(spec.fieldSpecs, 0, memory).passed());
}

}  // namespace
}  // namespace fiximp
