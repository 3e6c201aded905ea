#include "fiximp/import/import_driver.h"

#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/dry_run_table.h"
#include "fiximp/import/exception_report.h"
#include "fiximp/import/fatal_stop.h"
#include "fiximp/import/field_plan.h"
#include "fiximp/import/field_table.h"
#include "fiximp/import/import_table.h"
#include "fiximp/import/run_flags.h"
#include "fiximp/import/source_reader.h"
#include "fiximp/import/source_record.h"
#include "fiximp/screen/screen.h"
#include "fiximp/spec/abort_on_file_error.h"
#include "fiximp/spec/import_spec.h"
#include "fiximp/table/record_slots.h"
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

// Where the loop puts its records: the table, or the stand-in of a dry run.
// Each hands out a blank record's bytes to store the fields in.
struct TableTarget {
  TableHandle* table;
  std::span<const FieldSlot> slots() const { return tableFieldSlots(table); }
  uint8_t* appendRecord() {
    uint8_t* bytes = appendBlankRecordBytes(table);
    if (bytes == nullptr) appendFailed();
    return bytes;
  }
};

struct DryRunTarget {
  DryRunTable& table;
  std::span<const FieldSlot> slots() const { return table.slots(); }
  uint8_t* appendRecord() {
    uint8_t* bytes = table.takeRecord();
    if (bytes == nullptr) fatalStop("Out of Table Range");
    return bytes;
  }
};

// Each field of the current record that could not be stored, reported.
class ExceptionReports final : public RefusedFields {
 public:
  ExceptionReports(const std::vector<ImportField>& fields, ImportCounts& counts)
      : fields_(fields), counts_(counts) {}
  void refused(size_t field, std::string_view shown) override {
    reportException(counts_, fields_[field], shown);
  }

 private:
  const std::vector<ImportField>& fields_;
  ImportCounts& counts_;
};

template <typename Target>
ImportOutcome importLoop(Target& target, SourceRecordReader& reader,
                         const std::vector<ImportField>& fields) {
  const FieldPlan plan(fields, target.slots(), reader.recordLength());
  installBreakHandler();
  hideCursor();
  ImportCounts counts;
  ExceptionReports reports(fields, counts);
  const bool progress = progressShown();
  while (!importInterrupted && reader.next()) {
    uint8_t* recordBytes = target.appendRecord();
    if (progress && counts.recordsImported % kProgressEvery == 0)
      showProgress(counts.recordsImported);
    plan.storeRecord(reader.record(), recordBytes, reports);
    ++counts.recordsImported;
  }
  showCursor();
  // Taken once: a Ctrl+C after the loop no longer changes how it ended.
  const bool interrupted = importInterrupted != 0;
  if (interrupted) restoreBreakDefault();
  return {interrupted ? ImportEnd::Interrupted : ImportEnd::ReadToEnd, counts};
}

// The printout ends with the run; a printer that failed is said.
void closeReports() {
  if (!closeExceptionStream()) consolePrintf("Printer failed: %s\n", exceptionStreamError());
}

// The loop into the table, closed at the end; a table that cannot be written
// in full is a file error, never a summary that claims the records.
ImportOutcome loopIntoTable(TableHandle* table, SourceRecordReader& reader,
                            const std::vector<ImportField>& fields) {
  ImportOutcome outcome;
  {
    const ImportTableGuard kept(table);
    TableTarget target{table};
    outcome = importLoop(target, reader, fields);
  }
  if (closeTable(table) != 0) abortOnFileError("Table Write Error");
  return outcome;
}

ImportOutcome loopWithoutTable(DryRunTable& table, SourceRecordReader& reader,
                               const std::vector<ImportField>& fields) {
  DryRunTarget target{table};
  return importLoop(target, reader, fields);
}

// The run once its table (or stand-in) is had: the heading, the loop, the
// summary and the pause, alike for both.
template <typename Loop>
ImportOutcome runWithTable(const ImportSpec& spec, const Loop& loop) {
  consolePrintf("Importing Source File %s to Table %s\n", spec.sourceFileName.c_str(),
                spec.tableName.c_str());
  consolePrintf("Action = %s\n", spec.action.c_str());
  const ImportOutcome outcome = loop();
  closeReports();
  consolePrintf("\nImport Complete\n%5ld Records Imported\n%5ld Errors Detected\n\n",
                outcome.counts.recordsImported, outcome.counts.errorsDetected);
  if (!batchMode) waitForAnyKey();
  return outcome;
}

ImportOutcome runFromSource(const ImportSpec& spec, SourceRecordReader& reader,
                            const std::vector<ImportField>& fields, ImportWrites writes) {
  if (writes == ImportWrites::Nothing) {
    if (std::optional<DryRunTable> table = checkTable(spec, fields))
      return runWithTable(spec, [&] { return loopWithoutTable(*table, reader, fields); });
  } else if (TableHandle* table = obtainTable(spec, fields)) {
    return runWithTable(spec, [&] { return loopIntoTable(table, reader, fields); });
  }
  waitForAnyKey();
  return kNotRun;
}

ImportOutcome runOpenSource(const ImportSpec& spec, ImportWrites writes) {
  const std::string problem = checkImportSpec(spec);
  if (!problem.empty()) {
    consolePrintf("%s\n", problem.c_str());
    waitForAnyKey();
    return kNotRun;
  }
  try {
    SourceRecordReader reader(static_cast<int>(recordLengthOf(spec)));
    const std::vector<ImportField> fields = buildFieldTable(spec.fieldSpecs);
    return runFromSource(spec, reader, fields, writes);
  } catch (const std::bad_alloc&) {
    fatalStop("Out of Memory");
  }
}

}  // namespace

ImportOutcome runImport(const ImportSpec& spec, ImportWrites writes) {
  clearScreen();
  setCursor(kBottomRow, 0);
  resetExceptionStream();
  if (!openSource(spec.sourceFileName.view())) {
    consolePrintf("Cannot find source file %s\n", spec.sourceFileName.c_str());
    explainInBatch();
    waitForAnyKey();
    return kNotRun;
  }
  const ImportOutcome outcome = runOpenSource(spec, writes);
  closeSource();
  return outcome;
}

}  // namespace fiximp
