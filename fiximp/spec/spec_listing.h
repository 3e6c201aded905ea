// The specification listing on the printer: per page a header, the
// table-level values and column headings, then one line per field spec,
// 48 field specs to a page.
#pragma once

#include <string_view>

#include "fiximp/spec/import_spec.h"
#include "fiximp/spec/printout.h"

namespace fiximp {

// Prints spec as one printout whose page headers name specFileName.
// Callers show "Printing specifications" before calling and say afterwards
// what the result tells (a printer failure, or the file it went to). A
// specification without field specs prints only the closing form feed.
PrintoutResult printSpecification(const ImportSpec& spec, std::string_view specFileName);

}  // namespace fiximp
