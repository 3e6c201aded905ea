// The import's table step: the table its action names, created, replaced or
// opened; or, for a dry run, every check of that step that can be made
// without writing. A failure is said to the user in the import's words.
#pragma once

#include <optional>
#include <vector>

#include "fiximp/import/dry_run_table.h"
#include "fiximp/import/field_table.h"
#include "fiximp/spec/import_spec.h"

namespace fiximp {

struct TableHandle;

// The table to import into; nullptr after the failure was said.
TableHandle* obtainTable(const ImportSpec& spec, const std::vector<ImportField>& fields);

// The same step, creating, replacing and changing nothing: Append opens the
// table as the import would (a missing table, one in use or one that cannot
// be opened is said alike), reads its room (appendRoom) and closes it
// untouched; Create and Overwrite make every check of the new table and of
// the place of its file (tableCouldBeCreated: name, fields, an entry there,
// a table another program holds, a directory missing or not writable). The
// stand-in whose fields and room the records would meet, or nothing after
// the failure was said.
//
// What only writing can tell stays unknown: a disk or quota that fills, a
// write or read the system fails (the import's "Table Write Error"), and
// anything that changes between the dry run and the import. Like the
// import's own existence test, the dry run holds the table's lock for a
// moment, and with -PRINT its exception report goes to the printer.
std::optional<DryRunTable> checkTable(const ImportSpec& spec, const std::vector<ImportField>& fields);

// In batch mode, names a missing drive directory on standard error (where
// the full screen of interactive mode cannot be disturbed).
void explainInBatch();

}  // namespace fiximp
