// The import's table step: the table its action names, created, replaced or
// opened; or, for a dry run, every check of that step that can be made
// without writing. A failure is said to the user in the import's words.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fiximp/import/dry_run_table.h"
#include "fiximp/import/field_table.h"
#include "fiximp/spec/import_spec.h"

namespace fiximp {

struct TableHandle;

// The table to import into, or nullptr after the failure was said; then
// `refusal` is that message as one line, with the system's reason where
// there is one ("Cannot create table SALES: Permission denied").
struct ObtainedTable {
  TableHandle* table = nullptr;
  std::string refusal;
};

// `tableName` is the table as entered (the spec's tableName, or the one
// the command line gives for the run): a final ".DB" is left off, and a
// host path is taken as it is.
ObtainedTable obtainTable(const ImportSpec& spec, std::string_view tableName,
                          const std::vector<ImportField>& fields);

// The same step, creating, replacing and changing nothing: Append opens the
// table as the import would (a missing table, one in use or one that cannot
// be opened is said alike), reads its room (appendRoom) and closes it
// untouched; Create and Overwrite make every check of the new table and of
// the place of its file (tableCouldBeCreated: name, fields, an entry there,
// a table another program holds, a directory missing or not writable). The
// stand-in whose fields and room the records would meet, or nothing after
// the failure was said (and given in `refusal`, as for obtainTable).
//
// What only writing can tell stays unknown: a disk or quota that fills, a
// write or read the system fails (the import's "Table Write Error"), and
// anything that changes between the dry run and the import. Like the
// import's own existence test, the dry run holds the table's lock for a
// moment, and with -PRINT its exception report goes to the printer.
struct CheckedTable {
  std::optional<DryRunTable> table;
  std::string refusal;
};
CheckedTable checkTable(const ImportSpec& spec, std::string_view tableName,
                        const std::vector<ImportField>& fields);

}  // namespace fiximp
