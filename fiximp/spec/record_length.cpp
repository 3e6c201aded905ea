/*
 * Takes the Length selection from a cleared screen to the closing key press. The scan is handed no
 * file: it reads the source opened here, so it must run between openSource and closeSource.
 */
#include "fiximp/spec/record_length.h"

#include <string>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/source_reader.h"
#include "fiximp/screen/screen.h"
#include "fiximp/spec/abort_on_file_error.h"
#include "fiximp/spec/record_length_scan.h"

namespace fiximp {

void verifyRecordLength(std::string_view sourceFileName) {
  clearScreen();
  setCursor(kBottomRow, 0);
  if (!openSource(sourceFileName)) abortOnFileError("Cannot Open Source File");
  installBreakHandler();
  // Copied because %s needs a terminating NUL, which a view does not promise.
  const std::string name(sourceFileName);
  consolePrintf("Scanning file %s\n", name.c_str());
  const RecordLengthScan scan = scanRecordLengths();
  consolePrintf("%ld Records scanned - Record Length: %d\n", scan.records, scan.greatestLength);
  if (importInterrupted) restoreBreakDefault();
  closeSource();
  waitForKey("");
}

}  // namespace fiximp
