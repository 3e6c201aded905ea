// tabread: shows what a table holds, or writes tables into SQLite. Plain
// output is a header summary and then one line per record with the values
// decoded (text, integer, number, money with two decimals or more, date as
// mm/dd/yyyy, blank fields empty) in columns; --csv gives a line of field
// names and then one CSV line per record, the same values; --sqlite writes
// each table into an SQLite database (sqlite_export.h). Text is shown in
// code page 437 unless --encoding names latin1 or utf-8.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tabread {

// Runs tabread with its arguments (without the program name); returns the
// exit status (exit_status.h): 0 done, 1 a table is missing, damaged or in
// use by a program writing it, or its SQLite name is taken, 2 usage, 3 the
// listing could not be written to `out` or the database could not be
// written (a message on `err` says why; none when `out` is a pipe whose
// reader has gone, as the system's own tools end then). The single
// arguments "--help" and "--version" print a usage and the version.
int runTabread(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tabread
