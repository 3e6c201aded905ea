// The checks a specification must pass before the editor lets the user
// leave a pane, go to another field spec, save or import. Each check stops
// at its first failure and gives back the failing field's index and the
// message for the message line; the caller shows the message and puts the
// cursor on the field. Nothing in the specification is changed.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "fiximp/spec/import_spec.h"

namespace fiximp {

// The fields of the two panes, in screen order, as the checks index them.
enum TableSourceField : int { TableNameField, ActionField, SourceFileNameField, RecordLengthField };
enum FieldSpecField : int { FieldNameField, FieldTypeField, StartPositionField, FieldLengthField };

// The index a check gives when every field passes: one past the last of
// the four fields of a pane.
inline constexpr int kAllFieldsPass = 4;

struct CheckResult {
  int field = kAllFieldsPass;  // first failing field (0 to 3), or kAllFieldsPass
  std::string message;         // for the message line; empty when all pass
  bool passed() const { return field == kAllFieldsPass; }
};

// What the checks remember between calls: the record length value that
// the last Table/Source check read (0 until one has read digits). The
// editor keeps one for its whole run and hands it to both checks.
struct CheckMemory {
  long recordLength = 0;
};

// Whether text names a table as the Table Name field takes it: a DOS file
// name whose extension, if given, is .DB; or a host path (it holds a '/')
// with no control character and a name after its last '/' once a final
// .DB is left off.
bool isTableName(std::string_view text);

// Checks tableName, action, sourceFileName and recordLength in that
// order. Remembers the record length value in memory as soon as its text
// is all digits, even when the value is then out of range.
CheckResult checkTableSource(const ImportSpec& spec, CheckMemory& memory);

// Checks fieldSpecs[current]: FieldNameField for an empty field spec or a
// failing fieldName (blank start, or a name that the table would store as
// it stores another field spec's: "name" and "Name"), then fieldType, startPosition and fieldLength; positions are
// checked against the remembered record length value. current must index
// fieldSpecs.
CheckResult checkFieldSpec(std::span<const FieldSpec> fieldSpecs, size_t current,
                           const CheckMemory& memory);

}  // namespace fiximp
