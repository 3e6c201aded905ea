// tabread: shows what a table holds. Plain output is a header summary and
// then one line per record with the values decoded (text, integer, number,
// date as mm/dd/yyyy, blank fields empty) in columns; --csv gives a line of
// field names and then one CSV line per record, the same values.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tabread {

// Runs tabread with its arguments (without the program name); returns the
// exit status: 0 shown, 1 the table is missing, damaged or in use by a
// program writing it, 2 usage, 3 the listing could not be written to `out`
// (a message on `err` says why). The single arguments "--help" and
// "--version" print a usage and the version.
int runTabread(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tabread
