#include "fiximp/import/fatal_stop.h"

#include <cerrno>

#include "fiximp/screen/screen.h"
#include "fiximp/table/table.h"
#include "platform/exit_hooks.h"

namespace fiximp {
namespace {

TableHandle* importTable = nullptr;

}  // namespace

void setImportTable(TableHandle* table) { importTable = table; }

void closeImportTableKeepingErrno() {
  if (importTable == nullptr) return;
  const int savedErrno = errno;
  TableHandle* table = importTable;
  importTable = nullptr;  // a failure inside closeTable must not close twice
  closeTable(table);
  errno = savedErrno;
}

void fatalStop(std::string_view message) {
  closeImportTableKeepingErrno();
  consolePrintf("Fatal Error: %.*s\n", static_cast<int>(message.size()), message.data());
  consoleWrite("Execution Terminated\n");
  waitForKey("");
  endScreen();
  platform::exitProgram(kFatalStopExitStatus);
}

}  // namespace fiximp
