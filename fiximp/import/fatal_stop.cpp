/*
 * Ends an import that cannot go on while keeping the records it has already read. Both fatal ends
 * pass through keepImportedRecords, which appends the pending records, settles and closes the
 * table, then ends the printout. It clears each registered pointer on the way, so a later pass
 * finds nothing left to do.
 */
#include "fiximp/import/fatal_stop.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "fiximp/import/exception_report.h"
#include "fiximp/import/import_progress.h"
#include "fiximp/import/run_flags.h"
#include "fiximp/screen/screen.h"
#include "fiximp/spec/abort_on_file_error.h"
#include "fiximp/table/record_slots.h"
#include "fiximp/table/table.h"
#include "platform/process/exit_hooks.h"

namespace fiximp {
namespace {

TableHandle* importTable = nullptr;
PendingRecords* pendingRecords = nullptr;

}  // namespace

void setImportTable(TableHandle* table) { importTable = table; }

void setPendingRecords(PendingRecords* pending) { pendingRecords = pending; }

void keepImportedRecords() {
  const int savedErrno = errno;
  // Taken first: an append of them that fails ends here again, without them.
  if (PendingRecords* pending = std::exchange(pendingRecords, nullptr)) pending->appendPending();
  if (TableHandle* table = importTable) {
    if (settleAppends(table) != 0) stopAtFailedAppend();
    importTable = nullptr;  // a failure inside closeTable must not close twice
    closeTable(table);
  }
  // Comes after the pending records, whose appending can still report data exceptions to the
  // printer.
  closeExceptionStream();
  ImportProgress::erase();
  errno = savedErrno;
}

void stopAtFailedAppend() {
  // Both are read before the table is closed, as closing may change the error state.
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
  // A system failure with some other code ends here too.
  fatalStop("Out of Table Range");
}

void fatalStop(std::string_view message) {
  keepImportedRecords();
  consolePrintf("Fatal Error: %.*s\n", static_cast<int>(message.size()), message.data());
  consoleWrite("Execution Terminated\n");
  if (!sourceIsStandardInput) waitForKey("");
  endScreen();
  // Flushed first, so buffered output precedes the error line where both streams share a
  // destination.
  std::fflush(stdout);
  std::fprintf(stderr, "fiximp: Fatal Error: %.*s\n", static_cast<int>(message.size()),
               message.data());
  platform::exitProgram(kFatalStopExitStatus);
}

}  // namespace fiximp
