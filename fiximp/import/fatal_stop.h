// The import engine's fatal stop, and the table it keeps safe on the way out.
#pragma once

#include <string_view>

namespace fiximp {

struct TableHandle;

// Writes "Fatal Error: <message>" and "Execution Terminated", waits for a
// key (in batch mode too, unless the source is standard input), says
// "fiximp: Fatal Error: <message>" on standard error once the screen is
// given back, and ends the program with kFatalStopExitStatus,
// from a batch import and from the menus alike. The import table, if one is
// registered, is closed first, so that every record appended so far is kept
// (see keepImportedRecords).
[[noreturn]] void fatalStop(std::string_view message);

// Tells a script that the import stopped part-way (its records so far kept).
inline constexpr int kFatalStopExitStatus = 5;

// Registers the table the import is writing (nullptr: none). Every fatal
// end of the program during the import closes it first.
void setImportTable(TableHandle* table);

// The import table registered for the guard's lifetime.
class ImportTableGuard {
 public:
  explicit ImportTableGuard(TableHandle* table) { setImportTable(table); }
  ~ImportTableGuard() { setImportTable(nullptr); }
  ImportTableGuard(const ImportTableGuard&) = delete;
  ImportTableGuard& operator=(const ImportTableGuard&) = delete;
};

// Records a batch import has read but not yet appended (their fields
// converted on another thread, chunk_converter.h), while it reads more.
class PendingRecords {
 public:
  // Appends them, and reports their data exceptions, as the import would.
  virtual void appendPending() = 0;

 protected:
  ~PendingRecords() = default;
};

// Registers them (nullptr: none); a fatal end in the meantime, a read of
// the source that fails, appends them first, as a one-thread import would
// have appended each record as soon as it was read.
void setPendingRecords(PendingRecords* pending);

// Before a fatal end during an import: appends the pending records, if any, closes the registered table, if
// any, and forgets it, and ends the exception printout. errno is kept, so a
// file-error stop that follows still reports the original failure. A write
// behind the import's appends (writeAppendsBehind) that failed comes
// first: the import then ends as the append that met it would have ended
// it (stopAtFailedAppend), whatever fatal end was on its way.
void keepImportedRecords();

// The end of an import whose append failed, with lastTableError saying
// why: a table whose file failed under it is a file error that names the
// system's reason ("Table Write Error", "Table Read Error"); anything else
// that stops appending (the format has no room left) is the table's limit,
// the fatal stop "Out of Table Range". The records so far are kept first.
[[noreturn]] void stopAtFailedAppend();

}  // namespace fiximp
