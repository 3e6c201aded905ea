// Source field conversion: cuts one field out of a source record, trims its
// padding, and brings numbers and dates into the form the table library
// takes. The final check against the table's own field type is left to
// putFieldText.
#pragma once

#include <optional>
#include <string_view>

#include "fiximp/import/field_table.h"

namespace fiximp {

// A converted field: the text to store (nullopt when a number or a date is
// malformed) and the text a data exception report shows of it: for $, N and
// S the cleaned number text; for D the rewritten date, or the cut text
// (leading blanks kept) if it was refused; for A the cut text with its
// trailing blanks removed. Both lie in the record or in the conversion's
// own buffer (one for each thread), and stay valid until the thread's
// next call or until the record changes.
struct ConvertedField {
  std::optional<std::string_view> text;
  std::string_view shown;
};

// The field for `field` in `record` (which holds at least field.start +
// field.length - 1 columns). Its text ends at the first NUL of its columns
// (the field buffer is NUL-terminated), and is empty for a field of blanks.
ConvertedField convertField(const char* record, const ImportField& field);

// The same for the `length` columns at `columns` of a field whose type text
// begins with `kind` (ImportField::kind).
ConvertedField convertColumns(const char* columns, int length, char kind);

}  // namespace fiximp
