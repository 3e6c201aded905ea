/*
 * Checks how a specification's text entries become typed fields, and which specifications are
 * refused before that. The check returns its message as a string, empty when the specification
 * passes, so whole texts are compared. A shared helper builds two fields and varies only the
 * record length and the second field.
 */
#include "fiximp/import/field_table.h"

#include <gtest/gtest.h>

namespace fiximp {
namespace {

TEST(BuildFieldTable, CapitalisesTheTypeLetterOnly) {
  std::vector<FieldSpec> specs(1);
  specs[0].fieldName.assign("Name");
  specs[0].fieldType.assign("a20");
  // The leading blank must not keep this from being read as 3.
  specs[0].startPosition.assign(" 3");
  specs[0].fieldLength.assign("20");
  const ImportField field = buildFieldTable(specs)[0];
  EXPECT_EQ(field.name, "Name");
  EXPECT_EQ(field.typeText, "A20");
  EXPECT_EQ(field.kind, 'A');
  EXPECT_EQ(field.start, 3);
  EXPECT_EQ(field.length, 20);
}

// The first field always takes position 1 with length 1, so a bad position or length can only be
// Amount's.
ImportSpec specWith(const char* recordLength, const char* start, const char* length) {
  ImportSpec spec;
  spec.recordLength.assign(recordLength);
  spec.fieldSpecs.resize(2);
  spec.fieldSpecs[0].fieldName.assign("First");
  spec.fieldSpecs[0].startPosition.assign("1");
  spec.fieldSpecs[0].fieldLength.assign("1");
  spec.fieldSpecs[1].fieldName.assign("Amount");
  spec.fieldSpecs[1].startPosition.assign(start);
  spec.fieldSpecs[1].fieldLength.assign(length);
  return spec;
}

TEST(CheckImportSpec, RefusesWhatHasNoSourceText) {
  struct Case {
    const char *recordLength, *start, *length, *problem;
  };
  // A field ends at start + length - 1: from 31, length 10 ends at 40 and fits, length 11 ends at
  // 41 and does not.
  const Case cases[] = {
      {"40", "31", "10", ""},
      {"5120", "5120", "1", ""},
      {"0", "1", "1", "Invalid Record Length 0"},
      {"", "1", "1", "Invalid Record Length "},
      {"5121", "1", "1", "Invalid Record Length 5121"},
      {"40", "0", "5", "Invalid Start Position 0 for Field Amount"},
      {"40", "", "5", "Invalid Start Position  for Field Amount"},
      {"40", "1", "-2", "Invalid Field Length -2 for Field Amount"},
      {"40", "31", "11", "Field Amount Reaches Beyond Record Length 40"},
      {"40", "41", "1", "Field Amount Reaches Beyond Record Length 40"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkImportSpec(specWith(c.recordLength, c.start, c.length)), c.problem)
        << c.recordLength << " " << c.start << " " << c.length;
}

// The table stores "amount" as "Amount": a batch spec naming both would make
// two fields that cannot be told apart.
TEST(CheckImportSpec, RefusesNamesTheTableWouldStoreAlike) {
  ImportSpec spec = specWith("40", "2", "1");
  spec.fieldSpecs[0].fieldName.assign("amount");
  EXPECT_EQ(checkImportSpec(spec), "Duplicate Field Name");
  // Only a first letter is raised, so AMOUNT stays distinct from Amount.
  spec.fieldSpecs[0].fieldName.assign("AMOUNT");
  EXPECT_EQ(checkImportSpec(spec), "");
}

}  // namespace
}  // namespace fiximp
