// tabread --sqlite: each table named becomes a table of an SQLite database,
// its values typed (sqlite_columns.h), in one transaction per table.
//
// Everything that can be known before writing is checked first, for every
// table: the tables open and are not damaged as far as opening proves,
// no two of them would get the same name (nor two fields of one table the
// same column name, as SQLite compares them), and the database has no table
// of that name (unless `replace`, which drops it and creates it again in
// the same transaction). A refusal writes nothing. A failure while a table
// is written (a record that cannot be read, a full disk) rolls its
// transaction back and ends the run; the tables written before it stay.
#pragma once

#include <ostream>

#include "tools/tabread/options.h"

namespace tabread {

// The exit status: 0 every table written; 1 a table missing, damaged or
// in use, or refused as above; 3 the database could not be opened or
// written. Messages go to `err`.
int exportToSqlite(const Options& options, std::ostream& err);

}  // namespace tabread
