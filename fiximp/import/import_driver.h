// The import driver: runs an import specification against its source file
// into its table, with progress, exception reports and summary.
#pragma once

#include "fiximp/spec/import_spec.h"

namespace fiximp {

struct ImportCounts {
  long recordsImported = 0;
  long errorsDetected = 0;  // data exceptions reported
};

enum class ImportEnd {
  NotRun,       // refused before the table was touched: the source cannot be
                // found, the specification's checks fail, the action is
                // invalid, or the table cannot be obtained (exists on Create,
                // missing on Append, cannot be opened or created)
  ReadToEnd,    // every record of the source is in the table
  Interrupted,  // Ctrl+C: the records read before it are in the table
};

// How a run ended, for its caller: the batch path makes the exit status of
// it, the menus go on. A fatal stop does not come back (fatal_stop.h), and
// neither does a file error (abortOnFileError).
struct ImportOutcome {
  ImportEnd end = ImportEnd::NotRun;
  ImportCounts counts;  // the summary's figures; zero when the import did not run
};

// What a run may write: the table (an import), or nothing (a dry run, which
// shows what the import would: the same messages, exception reports and
// summary, with no table created, replaced or extended; see checkTable in
// import_table.h for what its table step can know).
enum class ImportWrites { Table, Nothing };

// Runs `spec` (the program's importSpec, as the callers hold it). Every
// message, pause and summary is shown to the user as the run goes; the
// outcome only says how it ended.
ImportOutcome runImport(const ImportSpec& spec, ImportWrites writes = ImportWrites::Table);

}  // namespace fiximp
