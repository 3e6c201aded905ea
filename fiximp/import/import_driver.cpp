#include "fiximp/import/import_driver.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/chunk_converter.h"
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

// What the loop works with, for one record after the other.
template <typename Target>
struct LoopState {
  Target& target;
  const FieldPlan& plan;
  ExceptionReports& reports;
  ImportCounts& counts;
  ImportProgress& progress;
  const bool watched = progress.watched();

  // A new record's bytes, the progress shown first where it is due.
  uint8_t* appendRecord() {
    uint8_t* recordBytes = target.appendRecord();
    if (watched && counts.recordsImported % ImportProgress::kEvery == 0 && progress.due()) {
      settleBeforeShowing(target.written());
      progress.show(counts.recordsImported);
    }
    return recordBytes;
  }
  // The record converted and stored here, as it is read.
  void storeRecord(const char* record) {
    plan.storeRecord(record, appendRecord(), reports);
    ++counts.recordsImported;
  }
};

// Inlined into its caller, as it is called once: the loop then keeps its
// state in registers (a call of its own costs it some 3% of an import).
template <typename Target>
[[gnu::always_inline]] inline void storeEachRecord(LoopState<Target>& loop, SourceRecordReader& reader) {
  while (!importInterrupted && reader.next()) loop.storeRecord(reader.record());
}

// The bytes of a record its fields lie within: the rest stays blank.
size_t storedBytesOf(std::span<const FieldSlot> slots) {
  size_t bytes = 0;
  for (const FieldSlot& slot : slots) bytes = std::max(bytes, size_t{slot.offset} + slot.size);
  return bytes;
}

// The batch loop with the fields converted on other threads: chunk n goes
// to converter n % 3; it is read while the three chunks before it are
// converted, and appended once it has been handed over. Records, data
// exceptions, progress and every stop come in the order, and at the
// record, of storeEachRecord. Three converters: with two, the import's
// own thread would wait for them.
class ConvertingLoop final : public PendingRecords {
 public:
  static constexpr uint64_t kConverters = 3;

  using Converters = std::array<ChunkConverter*, kConverters>;

  ConvertingLoop(LoopState<TableTarget>& loop, Converters converters, SourceRecordReader& reader)
      : loop_(loop), converters_(converters), reader_(reader) {}

  void run() {
    for (uint64_t n = 0;; ++n) {
      filling_ = n;
      setPendingRecords(this);
      const bool more = fill(chunk(n));
      setPendingRecords(nullptr);
      converterOf(n).convert(n / kConverters);
      if (!more) return appendUpTo(n + 1);
      if (n + 1 > kConverters) appendUpTo(n + 1 - kConverters);
    }
  }

  // A fatal end while a chunk is read: the chunks before, then the records
  // of this one read so far.
  void appendPending() override {
    appendUpTo(filling_);
    const RecordChunk& partial = chunk(filling_);
    for (size_t i = 0; i < partial.count; ++i) loop_.storeRecord(recordIn(partial, i));
  }

 private:
  ChunkConverter& converterOf(uint64_t n) { return *converters_[n % kConverters]; }
  RecordChunk& chunk(uint64_t n) { return converterOf(n).chunk(n / kConverters); }
  const char* recordIn(const RecordChunk& chunk, size_t i) const {
    return chunk.records.data() + i * static_cast<size_t>(reader_.recordLength());
  }

  // False once the source is finished (or a break came): the chunk is the last.
  bool fill(RecordChunk& chunk) {
    const size_t length = static_cast<size_t>(reader_.recordLength());
    chunk.count = 0;
    while (chunk.count < ChunkConverter::kChunkRecords) {
      if (importInterrupted || !reader_.next()) return false;
      std::memcpy(chunk.records.data() + chunk.count * length, reader_.record(), length);
      ++chunk.count;
    }
    return true;
  }

  // Every chunk before chunk `end`, counted as appended before it is, so
  // that a stop inside never comes back to it.
  void appendUpTo(uint64_t end) {
    while (appended_ < end) {
      const uint64_t n = appended_++;
      append(converterOf(n).converted(n / kConverters));
    }
  }

  // The records of a chunk in order: each run up to the next record that
  // has something to show after its append (progress, a data exception, or
  // the end of memory) in one go, and that record as storeEachRecord
  // appends it.
  void append(const RecordChunk& chunk) {
    size_t refused = 0;
    for (size_t i = 0; i < chunk.count; ++i) {
      const size_t shown = nextShownAfter(chunk, i, refused);
      appendRun(chunk, i, shown);
      if (shown == chunk.count) return;
      i = shown;
      std::memcpy(loop_.appendRecord(), storedIn(chunk, i), storedBytes());
      for (; refused < chunk.refused.size() && chunk.refused[refused].record == i; ++refused) {
        const RefusedInChunk& r = chunk.refused[refused];
        loop_.reports.refused(r.field, std::string_view(chunk.shown).substr(r.shownAt, r.shownSize));
      }
      if (i == chunk.outOfMemoryAt) throw std::bad_alloc();
      ++loop_.counts.recordsImported;
    }
  }

  // The first record from `from` on that has something to show after its
  // append, or the chunk's count; `refused` is the first refusal not reported.
  size_t nextShownAfter(const RecordChunk& chunk, size_t from, size_t refused) const {
    size_t next = chunk.outOfMemoryAt;
    if (refused < chunk.refused.size()) next = std::min<size_t>(next, chunk.refused[refused].record);
    if (loop_.watched) {
      const auto every = static_cast<size_t>(ImportProgress::kEvery);
      const auto imported = static_cast<size_t>(loop_.counts.recordsImported);
      next = std::min(next, from + (every - imported % every) % every);
    }
    return std::min(next, chunk.count);
  }

  // Records [from, to) of the chunk appended and counted; the import stops
  // at one whose append fails, the records before it counted.
  void appendRun(const RecordChunk& chunk, size_t from, size_t to) {
    if (from == to) return;
    const uint64_t appended = appendFilledRecords(loop_.target.table, storedIn(chunk, from), storedBytes(), to - from);
    loop_.counts.recordsImported += static_cast<long>(appended);
    if (appended < to - from) stopAtFailedAppend();
  }

  size_t storedBytes() const { return converters_[0]->storedBytes(); }
  const uint8_t* storedIn(const RecordChunk& chunk, size_t i) const {
    return chunk.stored.data() + i * storedBytes();
  }

  LoopState<TableTarget>& loop_;
  Converters converters_;
  SourceRecordReader& reader_;
  uint64_t filling_ = 0;   // the chunk being read
  uint64_t appended_ = 0;  // the chunks appended, from the first
};

// A batch import from a regular file into a table converts on other
// threads where it can have them. A source whose reads may wait (a pipe, a
// terminal) fills a chunk only as fast as its writer: its records are
// stored as they come, and so are a dry run's and those of an import the
// screen shows.
[[gnu::always_inline]] inline void storeRecords(LoopState<TableTarget>& loop, SourceRecordReader& reader) {
  std::optional<ChunkConverter> converters[ConvertingLoop::kConverters];
  if (batchMode && !sourceReader.readsMayWait) {
    try {
      for (auto& converter : converters)
        converter.emplace(loop.plan, reader.recordLength(), storedBytesOf(loop.target.slots()));
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
  }
  if (!converters[ConvertingLoop::kConverters - 1]) return storeEachRecord(loop, reader);
  ConvertingLoop::Converters started{};
  for (size_t i = 0; i < started.size(); ++i) started[i] = &*converters[i];
  ConvertingLoop(loop, started, reader).run();
}

[[gnu::always_inline]] inline void storeRecords(LoopState<DryRunTarget>& loop, SourceRecordReader& reader) {
  storeEachRecord(loop, reader);
}

template <typename Target>
ImportOutcome importLoop(Target& target, SourceRecordReader& reader, const std::vector<ImportField>& fields) {
  const FieldPlan plan(fields, target.slots(), reader.recordLength());
  installBreakHandler();
  hideCursor();
  ImportCounts counts;
  ExceptionReports reports(fields, counts, target.written());
  ImportProgress progress(batchMode);
  LoopState<Target> loop{target, plan, reports, counts, progress};
  storeRecords(loop, reader);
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
