// Source field conversion: cuts one field out of a source record, trims its
// padding, and brings numbers and dates into the form the table library
// takes. The final check against the table's own field type is left to
// putFieldText.
#pragma once

#include <optional>
#include <string_view>

#include "fiximp/import/field_table.h"

namespace fiximp {

// The text of the field for `field` in `record` (which holds at least
// field.start + field.length - 1 columns), which ends at the first NUL of
// its columns (the field buffer is NUL-terminated): empty for a field of blanks,
// nullopt when a number or a date is malformed. The text lies in the field
// buffer or in the record, and stays valid until the next call or until the
// record changes.
std::optional<std::string_view> convertField(const char* record, const ImportField& field);

// What the field buffer holds after the last convertField, as an exception
// report shows it (to be asked while the record is unchanged): for $, N and S the cleaned number text; for D the
// rewritten date, or the cut text (leading blanks kept) if it was refused;
// for A the cut text with its trailing blanks removed.
const char* fieldBufferText();

}  // namespace fiximp
