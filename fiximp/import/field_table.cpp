/*
 * Turns the texts of an import specification into numbers, first to check them and then to build
 * the field table. Both passes read each text through specNumber, so they agree on its value. The
 * builder does not call the check, so a caller must run it first, and no state is kept between the
 * two.
 */
#include "fiximp/import/field_table.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "fiximp/table/table_name.h"
#include "platform/text/ascii.h"

namespace fiximp {
namespace {

// A message longer than 159 characters is cut, and a format with a single %s ignores b.
std::string formatted(const char* format, const char* a, const char* b = "") {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Two field specs whose names the table would store alike ("name" and
// "Name") would make two fields it cannot tell apart.
bool hasDuplicateStoredName(const std::vector<FieldSpec>& fieldSpecs) {
  std::set<std::string> stored;
  for (const FieldSpec& field : fieldSpecs)
    if (!stored.insert(storedFieldName(field.fieldName.view())).second) return true;
  return false;
}

}  // namespace

long recordLengthOf(const ImportSpec& spec) { return specNumber(spec.recordLength.view()); }

std::vector<ImportField> buildFieldTable(const std::vector<FieldSpec>& fieldSpecs) {
  std::vector<ImportField> table;
  table.reserve(fieldSpecs.size());
  for (const FieldSpec& spec : fieldSpecs) {
    ImportField field;
    field.name = spec.fieldName.view();
    field.typeText = spec.fieldType.view();
    // Capitalised before kind is taken from it, so "n" and "N" both give kind 'N'.
    if (!field.typeText.empty()) field.typeText[0] = platform::asciiUpper(field.typeText[0]);
    field.kind = field.typeText.empty() ? 'A' : field.typeText[0];
    // The narrowing to int relies on checkImportSpec, which keeps start within kMaxRecordLength.
    field.start = static_cast<int>(specNumber(spec.startPosition.view()));
    field.length = static_cast<int>(
        std::min<long>(specNumber(spec.fieldLength.view()), kFieldBufferChars));
    table.push_back(std::move(field));
  }
  return table;
}

std::string checkImportSpec(const ImportSpec& spec) {
  const long recordLength = recordLengthOf(spec);
  if (recordLength < 1 || recordLength > kMaxRecordLength)
    return formatted("Invalid Record Length %s", spec.recordLength.c_str());
  for (const FieldSpec& field : spec.fieldSpecs) {
    const long start = specNumber(field.startPosition.view());
    const long length = specNumber(field.fieldLength.view());
    if (start < 1)
      return formatted("Invalid Start Position %s for Field %s", field.startPosition.c_str(),
                       field.fieldName.c_str());
    if (length < 1)
      return formatted("Invalid Field Length %s for Field %s", field.fieldLength.c_str(),
                       field.fieldName.c_str());
    // Start 71 with length 10 ends in column 80 and fits a record of 80. The length counts here
    // before buildFieldTable cuts it to kFieldBufferChars.
    if (start + length - 1 > recordLength)
      return formatted("Field %s Reaches Beyond Record Length %s", field.fieldName.c_str(),
                       spec.recordLength.c_str());
  }
  if (hasDuplicateStoredName(spec.fieldSpecs)) return "Duplicate Field Name";
  return {};
}

}  // namespace fiximp
