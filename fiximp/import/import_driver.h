// The import driver: runs an import specification against its source file
// into its table, with progress, exception reports and summary.
#pragma once

#include <string>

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
  // NotRun: why, as one line for standard error: the message the user was
  // shown, with the system's reason where there is one.
  std::string refusal;
};

// The files a run uses: the spec's source file and table, unless the
// command line names others for the run (fiximp --source, --table). Names
// are as entered, as the messages show them; a host path (one that holds a
// '/') is taken as it is and may be of any length.
struct ImportNames {
  std::string source;
  bool sourceIsStandardInput = false;  // --source -: the source is standard input
  std::string table;
};
ImportNames namesOf(const ImportSpec& spec);

// What a run may write: the table (an import), or nothing (a dry run, which
// shows what the import would: the same messages, exception reports and
// summary, with no table created, replaced or extended; see checkTable in
// import_table.h for what its table step can know).
enum class ImportWrites { Table, Nothing };

// Runs `spec` (the program's importSpec, as the callers hold it) from the
// source into the table that `names` give. Every message, pause and summary
// is shown to the user as the run goes; the outcome only says how it ended.
// With standard input as the source, nothing waits for a key: there is no
// keyboard behind it.
ImportOutcome runImport(const ImportSpec& spec, const ImportNames& names,
                        ImportWrites writes = ImportWrites::Table);
// The spec's own source file and table.
ImportOutcome runImport(const ImportSpec& spec, ImportWrites writes = ImportWrites::Table);

}  // namespace fiximp
