// The import's field table: one entry per field spec, with the numbers the
// conversion needs taken out of the texts once, before the first record.
#pragma once

#include <string>
#include <vector>

#include "fiximp/spec/import_spec.h"
#include "fiximp/spec/spec_number.h"

namespace fiximp {

// Room for a field's text in the field buffer; longer fields are cut to it.
inline constexpr int kFieldBufferChars = 255;

struct ImportField {
  std::string name;      // fieldName of the field spec, for exception reports
  std::string typeText;  // fieldType with its first letter in capitals
  int start = 0;         // first column, counted from 1
  int length = 0;        // columns taken, at most kFieldBufferChars
  char kind = 'A';       // first character of typeText (or 'A' if none)
};

// Builds the field table for the field specs, in order. Expects a checked
// specification (see checkImportSpec): every start and length positive.
std::vector<ImportField> buildFieldTable(const std::vector<FieldSpec>& fieldSpecs);

// The record length in columns, as specNumber reads recordLength.
long recordLengthOf(const ImportSpec& spec);

// Why the specification cannot be run, or an empty text if it can: a
// record length outside 1 to kMaxRecordLength, a field whose start or
// length is not a positive number, a field that reaches beyond the
// record, or two field names that the table would store alike ("Duplicate
// Field Name"). Run before any table is touched.
inline constexpr long kMaxRecordLength = 5120;
std::string checkImportSpec(const ImportSpec& spec);

}  // namespace fiximp
