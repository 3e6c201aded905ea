#include "fiximp/import/import_driver.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/convert_field.h"
#include "fiximp/import/exception_report.h"
#include "fiximp/import/fatal_stop.h"
#include "fiximp/import/field_table.h"
#include "fiximp/import/run_flags.h"
#include "fiximp/import/source_reader.h"
#include "fiximp/import/source_record.h"
#include "fiximp/screen/screen.h"
#include "fiximp/spec/abort_on_file_error.h"
#include "fiximp/spec/import_spec.h"
#include "fiximp/table/table.h"
#include "platform/console_stream.h"
#include "platform/dos_file.h"
#include "platform/ascii.h"

namespace fiximp {
namespace {

constexpr int kProgressEvery = 10;

const ImportOutcome kNotRun{ImportEnd::NotRun, {}};

// The pause: "Press any key to continue...." and one key.
void waitForAnyKey() { waitForKey(""); }

// A missing drive directory is named on standard error, where the full
// screen of interactive mode cannot be disturbed.
void explainInBatch() {
  if (batchMode) explainMissingDrive();
}

// The table library's name: tableName without a final ".DB" (any case).
std::string libraryTableName(std::string_view tableName) {
  if (platform::endsWithInAnyCase(tableName, ".DB")) tableName.remove_suffix(3);
  return std::string(tableName);
}

// Says why the table `shown` (tableName as entered) could not be had:
// another program holds it, or `message` (a format taking the name).
TableHandle* tableRefused(const char* message, const char* shown) {
  if (tableInUse()) message = "Table %s is in use by another program\n";
  consolePrintf(message, shown);
  explainInBatch();
  return nullptr;
}

// `replace`: Overwrite; otherwise a table is made only where nothing is.
TableHandle* createFromFieldTable(const std::string& name, const char* shown,
                                  const std::vector<ImportField>& fields, bool replace) {
  std::vector<std::string> names, types;
  for (const ImportField& field : fields) {
    names.push_back(field.name);
    types.push_back(field.typeText);
  }
  TableHandle* table = replace ? createTable(name, names, types, 0)
                               : createNewTable(name, names, types, 0);
  return table ? table : tableRefused("Cannot create table %s\n", shown);
}

TableHandle* appendTo(const std::string& name, const char* shown) {
  if (!tableExists(name)) {
    consolePrintf("Table %s does not exist -- cannot append\n", shown);
    explainInBatch();
    return nullptr;
  }
  TableHandle* table = openTable(name);
  return table ? table : tableRefused("Cannot open table %s\n", shown);
}

// Creates, replaces or opens the table the action names; nullptr after
// the failure was said.
TableHandle* obtainTable(const ImportSpec& spec, const std::vector<ImportField>& fields) {
  const std::string name = libraryTableName(spec.tableName.view());
  const char* shown = spec.tableName.c_str();
  switch (platform::asciiUpper(spec.action.chars[0])) {
    case 'A':
      return appendTo(name, shown);
    case 'C':
      // Anything at the table's name counts, also a file the library cannot
      // open or a symbolic link that leads nowhere.
      if (platform::entryExists(name + ".db")) {
        consolePrintf("Table %s already exists -- cannot create\n", shown);
        return nullptr;
      }
      return createFromFieldTable(name, shown, fields, false);
    case 'O':
      return createFromFieldTable(name, shown, fields, true);
    default:
      consolePrintf("Invalid Import Action: %s\n", spec.action.c_str());
      return nullptr;
  }
}

// A table whose file fails under it is a file error, whose message names
// the system's reason. Anything else that stops appending (the format has
// no room left) is the table's limit.
[[noreturn]] void appendFailed() {
  const int code = lastTableError;
  const bool systemFailure = tableProblemText().empty();
  keepImportedRecords();
  if (systemFailure) {
    if (code == table_error::headerWrite || code == table_error::blockWrite)
      abortOnFileError("Table Write Error");
    if (code == table_error::lseekFailed || code == table_error::blockUnreachable ||
        code == table_error::blockRead)
      abortOnFileError("Table Read Error");
  }
  fatalStop("Out of Table Range");
}

// The progress line is for a person watching: in batch mode it is written
// only to a terminal, and its carriage return lets the next one overwrite it.
bool progressShown() { return !batchMode || platform::isTerminal(stdout); }

void showProgress(long recordsImported) {
  char text[40];
  std::snprintf(text, sizeof text, "%ld records processed%s", recordsImported,
                batchMode ? "\r" : "");
  setCursor(kBottomRow, 0);
  consoleWrite(text);
}

void reportException(ImportCounts& counts, const ImportField& field, std::string_view value) {
  reportDataException(counts.recordsImported + 1, field.name, value);
  ++counts.errorsDetected;
}

void storeFields(TableHandle* table, const char* record, const std::vector<ImportField>& fields,
                 ImportCounts& counts) {
  for (size_t i = 0; i < fields.size(); ++i) {
    const ConvertedField field = convertField(record, fields[i]);
    if (!field.text)
      reportException(counts, fields[i], field.shown);
    else if (!field.text->empty() && !putFieldText(table, static_cast<int>(i) + 1, *field.text))
      reportException(counts, fields[i], field.shown);
  }
}

ImportOutcome importLoop(TableHandle* table, SourceRecordReader& reader,
                         const std::vector<ImportField>& fields) {
  installBreakHandler();
  hideCursor();
  ImportCounts counts;
  const bool progress = progressShown();
  while (!importInterrupted && reader.next()) {
    if (appendBlankRecord(table) < 0) appendFailed();
    if (progress && counts.recordsImported % kProgressEvery == 0)
      showProgress(counts.recordsImported);
    storeFields(table, reader.record(), fields, counts);
    ++counts.recordsImported;
  }
  showCursor();
  // Taken once: a Ctrl+C after the loop no longer changes how it ended.
  const bool interrupted = importInterrupted != 0;
  if (interrupted) restoreBreakDefault();
  return {interrupted ? ImportEnd::Interrupted : ImportEnd::ReadToEnd, counts};
}

// Closes the table and the printout; a table that cannot be written in
// full is a file error, never a summary that claims the records.
void finishImport(TableHandle* table) {
  if (closeTable(table) != 0) abortOnFileError("Table Write Error");
  if (!closeExceptionStream()) consolePrintf("Printer failed: %s\n", exceptionStreamError());
}

ImportOutcome loopWithTableKept(TableHandle* table, SourceRecordReader& reader,
                                const std::vector<ImportField>& fields) {
  const ImportTableGuard kept(table);
  return importLoop(table, reader, fields);
}

ImportOutcome runWithTable(const ImportSpec& spec, TableHandle* table, SourceRecordReader& reader,
                           const std::vector<ImportField>& fields) {
  consolePrintf("Importing Source File %s to Table %s\n", spec.sourceFileName.c_str(),
                spec.tableName.c_str());
  consolePrintf("Action = %s\n", spec.action.c_str());
  const ImportOutcome outcome = loopWithTableKept(table, reader, fields);
  finishImport(table);
  consolePrintf("\nImport Complete\n%5ld Records Imported\n%5ld Errors Detected\n\n",
                outcome.counts.recordsImported, outcome.counts.errorsDetected);
  if (!batchMode) waitForAnyKey();
  return outcome;
}

ImportOutcome runOpenSource(const ImportSpec& spec) {
  const std::string problem = checkImportSpec(spec);
  if (!problem.empty()) {
    consolePrintf("%s\n", problem.c_str());
    waitForAnyKey();
    return kNotRun;
  }
  try {
    SourceRecordReader reader(static_cast<int>(recordLengthOf(spec)));
    const std::vector<ImportField> fields = buildFieldTable(spec.fieldSpecs);
    if (TableHandle* table = obtainTable(spec, fields))
      return runWithTable(spec, table, reader, fields);
    waitForAnyKey();
    return kNotRun;
  } catch (const std::bad_alloc&) {
    fatalStop("Out of Memory");
  }
}

}  // namespace

ImportOutcome runImport(const ImportSpec& spec) {
  clearScreen();
  setCursor(kBottomRow, 0);
  resetExceptionStream();
  if (!openSource(spec.sourceFileName.view())) {
    consolePrintf("Cannot find source file %s\n", spec.sourceFileName.c_str());
    explainInBatch();
    waitForAnyKey();
    return kNotRun;
  }
  const ImportOutcome outcome = runOpenSource(spec);
  closeSource();
  return outcome;
}

}  // namespace fiximp
