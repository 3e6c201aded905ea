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
#include "fiximp/import/import_progress.h"
#include "fiximp/import/import_table.h"
#include "fiximp/import/run_flags.h"
#include "fiximp/import/source_reader.h"
#include "fiximp/import/source_record.h"
#include "fiximp/screen/screen.h"
#include "fiximp/spec/abort_on_file_error.h"
#include "fiximp/spec/import_spec.h"
#include "fiximp/table/record_slots.h"
#include "fiximp/table/table.h"
#include "platform/files/dos_file.h"
#include "platform/files/host_path.h"
#include "platform/terminal/console_stream.h"
#include "platform/text/ascii.h"

namespace fiximp {
namespace {

ImportOutcome notRun(std::string refusal) { return {ImportEnd::NotRun, {}, std::move(refusal)}; }

// The pause: "Press any key to continue...." and one key; none when the
// source is standard input, where no keyboard is.
void waitForAnyKey() {
  if (!sourceIsStandardInput) waitForKey("");
}

void reportException(ImportCounts& counts, const ImportField& field, std::string_view value) {
  reportDataException(counts.recordsImported + 1, field.name, value);
  ++counts.errorsDetected;
}

// The table's blocks may be written behind the loop (writeAppendsBehind):
// before the loop shows anything, every append so far must stand, or the
// import ends as the append that met a failed write would have ended it,
// so that nothing is shown that writing at once would not have let the
// import reach. Nothing to wait for without a table (a dry run).
void settleBeforeShowing(TableHandle* table) {
  if (table != nullptr && settleAppends(table) != 0) stopAtFailedAppend();
}

// Where the loop puts its records: the table, or the stand-in of a dry run.
// Each hands out a blank record's bytes to store the fields in.
struct TableTarget {
  TableHandle* table;
  std::span<const FieldSlot> slots() const { return tableFieldSlots(table); }
  TableHandle* written() const { return table; }
  uint8_t* appendRecord() {
    uint8_t* bytes = appendBlankRecordBytes(table);
    if (bytes == nullptr) stopAtFailedAppend();
    return bytes;
  }
};

struct DryRunTarget {
  DryRunTable& table;
  std::span<const FieldSlot> slots() const { return table.slots(); }
  TableHandle* written() const { return nullptr; }
  uint8_t* appendRecord() {
    uint8_t* bytes = table.takeRecord();
    if (bytes == nullptr) fatalStop("Out of Table Range");
    return bytes;
  }
};

// Each field of the current record that could not be stored, reported.
class ExceptionReports final : public RefusedFields {
 public:
  ExceptionReports(const std::vector<ImportField>& fields, ImportCounts& counts, TableHandle* table)
      : fields_(fields), counts_(counts), table_(table) {}
  void refused(size_t field, std::string_view shown) override {
    settleBeforeShowing(table_);
    reportException(counts_, fields_[field], shown);
  }

 private:
  const std::vector<ImportField>& fields_;
  ImportCounts& counts_;
  TableHandle* table_;
};

// Inlined into its caller, as it is called once: the loop then keeps its
// state in registers (a call of its own costs it some 3% of an import).
template <typename Target>
[[gnu::always_inline]] inline ImportOutcome importLoop(Target& target, SourceRecordReader& reader,
                         const std::vector<ImportField>& fields) {
  const FieldPlan plan(fields, target.slots(), reader.recordLength());
  installBreakHandler();
  hideCursor();
  ImportCounts counts;
  ExceptionReports reports(fields, counts, target.written());
  ImportProgress progress(batchMode);
  const bool watched = progress.watched();
  while (!importInterrupted && reader.next()) {
    uint8_t* recordBytes = target.appendRecord();
    if (watched && counts.recordsImported % ImportProgress::kEvery == 0 && progress.due()) {
      settleBeforeShowing(target.written());
      progress.show(counts.recordsImported);
    }
    plan.storeRecord(reader.record(), recordBytes, reports);
    ++counts.recordsImported;
  }
  settleBeforeShowing(target.written());
  ImportProgress::erase();
  showCursor();
  // Taken once: a Ctrl+C after the loop no longer changes how it ended.
  const bool interrupted = importInterrupted != 0;
  if (interrupted) restoreBreakDefault();
  return {interrupted ? ImportEnd::Interrupted : ImportEnd::ReadToEnd, counts, ""};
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
    // Nobody watches a batch import's records go by on the screen: its
    // blocks are written behind it.
    if (batchMode) writeAppendsBehind(table);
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
ImportOutcome runWithTable(const ImportSpec& spec, const ImportNames& names, const Loop& loop) {
  consolePrintf("Importing Source File %s to Table %s\n", names.source.c_str(),
                names.table.c_str());
  consolePrintf("Action = %s\n", spec.action.c_str());
  const ImportOutcome outcome = loop();
  closeReports();
  consolePrintf("\nImport Complete\n%5ld Records Imported\n%5ld Errors Detected\n\n",
                outcome.counts.recordsImported, outcome.counts.errorsDetected);
  if (!batchMode) waitForAnyKey();
  return outcome;
}

ImportOutcome runFromSource(const ImportSpec& spec, const ImportNames& names,
                            SourceRecordReader& reader, const std::vector<ImportField>& fields,
                            ImportWrites writes) {
  std::string refusal;
  if (writes == ImportWrites::Nothing) {
    CheckedTable checked = checkTable(spec, names.table, fields);
    if (checked.table) {
      return runWithTable(spec, names,
                          [&] { return loopWithoutTable(*checked.table, reader, fields); });
    }
    refusal = std::move(checked.refusal);
  } else {
    ObtainedTable obtained = obtainTable(spec, names.table, fields);
    if (obtained.table) {
      return runWithTable(spec, names,
                          [&] { return loopIntoTable(obtained.table, reader, fields); });
    }
    refusal = std::move(obtained.refusal);
  }
  waitForAnyKey();
  return notRun(std::move(refusal));
}

// A refusal before the table is touched: said, then the pause.
ImportOutcome refuse(const std::string& problem) {
  consolePrintf("%s\n", problem.c_str());
  waitForAnyKey();
  return notRun(problem);
}

ImportOutcome runOpenSource(const ImportSpec& spec, const ImportNames& names, ImportWrites writes) {
  if (const std::string problem = checkImportSpec(spec); !problem.empty()) return refuse(problem);
  try {
    SourceRecordReader reader(static_cast<int>(recordLengthOf(spec)));
    const std::vector<ImportField> fields = buildFieldTable(spec.fieldSpecs);
    return runFromSource(spec, names, reader, fields, writes);
  } catch (const std::bad_alloc&) {
    fatalStop("Out of Memory");
  }
}

// A host path is used only if it holds no control character; DOS names meet
// their own rules on the way to the file services.
std::string checkImportNames(const ImportNames& names) {
  const auto unusable = [](const std::string& name) {
    return platform::isHostPathName(name) && !platform::isUsableHostPath(name);
  };
  if (!names.sourceIsStandardInput && unusable(names.source)) return "Invalid Source File Name";
  if (unusable(names.table)) return "Invalid Table Name";
  return "";
}

bool openNamedSource(const ImportNames& names) {
  return names.sourceIsStandardInput ? openStandardInputSource() : openSource(names.source);
}

// The run with its source opened; the source is closed after it.
ImportOutcome runNamed(const ImportSpec& spec, const ImportNames& names, ImportWrites writes) {
  if (const std::string problem = checkImportNames(names); !problem.empty()) return refuse(problem);
  if (!openNamedSource(names)) {
    const std::string reason = fileErrorReason();
    consolePrintf("Cannot find source file %s\n", names.source.c_str());
    waitForAnyKey();
    return notRun("Cannot find source file " + names.source + ": " + reason);
  }
  const ImportOutcome outcome = runOpenSource(spec, names, writes);
  closeSource();
  return outcome;
}

}  // namespace

ImportNames namesOf(const ImportSpec& spec) {
  return {std::string(spec.sourceFileName.view()), false, std::string(spec.tableName.view())};
}

ImportOutcome runImport(const ImportSpec& spec, const ImportNames& names, ImportWrites writes) {
  clearScreen();
  setCursor(kBottomRow, 0);
  resetExceptionStream();
  sourceIsStandardInput = names.sourceIsStandardInput;
  const ImportOutcome outcome = runNamed(spec, names, writes);
  sourceIsStandardInput = false;
  return outcome;
}

ImportOutcome runImport(const ImportSpec& spec, ImportWrites writes) {
  return runImport(spec, namesOf(spec), writes);
}

}  // namespace fiximp
