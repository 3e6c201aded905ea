/*
 * Runs the texts of the two panes through chains of early returns: in general a field is tested
 * for a blank start, then for its form, and a number last for its range. The first failure ends
 * the chain. checkTableSource converts the record length and leaves it in the caller's
 * CheckMemory, and checkFieldSpec measures start position and length against that value. The
 * Table/Source check therefore has to come first: with a remembered 0 no start position passes.
 * The predicates that look at a first character rely on the blank test before them to have turned
 * away empty text.
 */
#include "fiximp/spec/spec_checks.h"

#include <string_view>
#include <utility>

#include "fiximp/spec/file_name_rule.h"
#include "fiximp/spec/spec_number.h"
#include "fiximp/table/table_name.h"
#include "platform/files/host_path.h"
#include "platform/text/ascii.h"

namespace fiximp {
namespace {

constexpr long kMaxRecordLength = 5120;
constexpr long kMaxAlphanumericLength = 255;

// A failure of one field, with its message.
CheckResult failure(int field, std::string message) { return CheckResult{field, std::move(message)}; }
CheckResult blankStart(int field, std::string_view subject) {
  return failure(field, std::string(subject) + " cannot begin with a blank");
}
CheckResult invalid(int field, std::string_view subject) {
  return failure(field, "Invalid " + std::string(subject));
}

// Empty text counts as a blank start, so an empty field gets the same message as " 40". The empty
// test must stand first, as text[0] may not be read from an empty view.
bool beginsWithBlank(std::string_view text) { return text.empty() || text[0] == ' '; }

// Takes neither sign nor blank, so "-1" and "4O" fail. Each specNumber call in these checks comes
// after this test and sees digits only.
bool isAllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// With the sizes equal, the suffix test covers the whole text. Without the size test "RECREATE"
// would pass as "CREATE".
bool equalsInCapitals(std::string_view text, std::string_view capitals) {
  return text.size() == capitals.size() && platform::endsWithInAnyCase(text, capitals);
}

// A host path names a table when something is left after its last '/' once
// a final .DB is left off (the table's file is that name with .db).
bool isHostTableName(std::string_view text) {
  // The extension is taken off before the last character is looked at: "out/.db" becomes "out/"
  // and fails, while "out/sales.2025.DB" becomes "out/sales.2025" and passes. The caller sends
  // only host paths here, whose '/' remains, so back() has a character to read.
  if (platform::endsWithInAnyCase(text, ".DB")) text.remove_suffix(3);
  return platform::isUsableHostPath(text) && text.back() != '/';
}


bool isAction(std::string_view text) {
  return equalsInCapitals(text, "CREATE") || equalsInCapitals(text, "APPEND") ||
         equalsInCapitals(text, "OVERWRITE");
}

// N, $, S, D (either case), or A followed by a length of 1 to 255.
bool isFieldType(std::string_view text) {
  // Needs text that is not empty; checkFieldSpec has already returned for an empty type.
  const char letter = platform::asciiUpper(text[0]);
  // The size test keeps "NN" out: it falls through to the test for A and fails there.
  if (text.size() == 1 && std::string_view("$DNS").find(letter) != std::string_view::npos) return true;
  // For a bare "A" the rest is empty, which isAllDigits refuses, so a length has to follow the
  // letter.
  if (letter != 'A' || !isAllDigits(text.substr(1))) return false;
  const long length = specNumber(text.substr(1));
  return length >= 1 && length <= kMaxAlphanumericLength;
}

// Names are compared as the table stores them (storedFieldName): "name"
// and "Name" would be one name there, while "Name" and "NAME" stay two.
bool isNameOfAnother(std::span<const FieldSpec> fieldSpecs, size_t current) {
  const std::string name = storedFieldName(fieldSpecs[current].fieldName.view());
  // The field spec at current is skipped, or each name would be a duplicate of itself. The others
  // are compared whether they stand before or behind it.
  for (size_t i = 0; i < fieldSpecs.size(); ++i)
    if (i != current && storedFieldName(fieldSpecs[i].fieldName.view()) == name) return true;
  return false;
}

CheckResult checkRecordLength(std::string_view text, CheckMemory& memory) {
  constexpr int kField = RecordLengthField;
  constexpr std::string_view kSubject = "Record Length";
  if (beginsWithBlank(text)) return blankStart(kField, kSubject);
  if (!isAllDigits(text)) return invalid(kField, kSubject);
  // Stored ahead of the range test, so "5121" fails here and yet becomes the bound that
  // checkFieldSpec uses.
  memory.recordLength = specNumber(text);
  if (memory.recordLength < 1 || memory.recordLength > kMaxRecordLength) return invalid(kField, kSubject);
  // A default CheckResult holds kAllFieldsPass and no message, so empty braces mean that the check
  // passed.
  return {};
}

// Start position and length against the record: the field must lie within
// columns 1 to the remembered record length.
CheckResult checkFieldBounds(const FieldSpec& spec, long recordLength) {
  constexpr int kStartField = StartPositionField, kLengthField = FieldLengthField;
  constexpr std::string_view kStart = "Starting Position", kLength = "Field Length";
  const std::string_view start = spec.startPosition.view(), length = spec.fieldLength.view();
  if (beginsWithBlank(start)) return blankStart(kStartField, kStart);
  if (!isAllDigits(start)) return invalid(kStartField, kStart);
  const long startValue = specNumber(start);
  if (startValue < 1 || startValue > recordLength)
    return failure(kStartField, "Starting Position Outside Record Bounds");
  if (beginsWithBlank(length)) return blankStart(kLengthField, kLength);
  if (!isAllDigits(length)) return invalid(kLengthField, kLength);
  const long lengthValue = specNumber(length);
  // The last column is start + length - 1. In a record of 40, start 40 with length 1 ends at 40
  // and passes; length 2 would end at 41 and fails.
  if (lengthValue < 1 || startValue + lengthValue - 1 > recordLength)
    return failure(kLengthField, "Field Length Outside Record Bounds");
  return {};
}

}  // namespace

bool isTableName(std::string_view text) {
  // Host paths branch off first because the DOS name rule does not apply to them.
  if (platform::isHostPathName(text)) return isHostTableName(text);
  const FileNameVerdict verdict = isValidFileName(text);
  if (!verdict) return false;
  // A name without extension passes as it is. The size test refuses ".DB", which is an extension
  // with no name before it.
  return !verdict.hasExtension || (text.size() > 3 && platform::endsWithInAnyCase(text, ".DB"));
}

CheckResult checkTableSource(const ImportSpec& spec, CheckMemory& memory) {
  const std::string_view table = spec.tableName.view(), action = spec.action.view();
  const std::string_view source = spec.sourceFileName.view();
  if (beginsWithBlank(table)) return blankStart(TableNameField, "Table Name");
  if (!isTableName(table)) return invalid(TableNameField, "Table Name");
  if (beginsWithBlank(action)) return blankStart(ActionField, "Action");
  if (!isAction(action)) return failure(ActionField, "Action must be 'create', 'append', or 'overwrite'");
  if (beginsWithBlank(source)) return blankStart(SourceFileNameField, "Source File Name");
  if (!isAcceptedFileName(source)) return invalid(SourceFileNameField, "Source File Name");
  // The record length comes last, so a failure in one of the three fields above leaves the
  // remembered value as it was.
  return checkRecordLength(spec.recordLength.view(), memory);
}

CheckResult checkFieldSpec(std::span<const FieldSpec> fieldSpecs, size_t current,
                           const CheckMemory& memory) {
  const FieldSpec& spec = fieldSpecs[current];
  // Must come before the blank test, which would also catch an empty field spec but answer with
  // the message about a blank start.
  if (spec.isEmpty()) return failure(FieldNameField, "Please delete empty field spec");
  if (beginsWithBlank(spec.fieldName.view())) return blankStart(FieldNameField, "Field Name");
  if (isNameOfAnother(fieldSpecs, current)) return failure(FieldNameField, "Duplicate Field Name");
  const std::string_view type = spec.fieldType.view();
  if (beginsWithBlank(type)) return blankStart(FieldTypeField, "Field Type");
  if (!isFieldType(type)) return invalid(FieldTypeField, "Field Type");
  return checkFieldBounds(spec, memory.recordLength);
}

}  // namespace fiximp
