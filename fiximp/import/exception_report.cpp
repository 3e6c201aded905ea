#include "fiximp/import/exception_report.h"

#include <string>

#include "fiximp/import/import_progress.h"
#include "fiximp/import/run_flags.h"
#include "fiximp/screen/screen.h"
#include "platform/files/printer.h"

namespace fiximp {
namespace {

enum class ExceptionStream { None, Screen, Printer };

ExceptionStream stream = ExceptionStream::None;
platform::PrinterStream printer;
std::string printerError;

// The printer that cannot be opened is said once; the reports then stay on
// the screen, so none is lost.
ExceptionStream openPrinter() {
  if (printer.open()) return ExceptionStream::Printer;
  printerError = printer.errorText();
  consolePrintf("Cannot open printer: %s\nExceptions will be displayed on the screen\n",
                printerError.c_str());
  return ExceptionStream::Screen;
}

// A printer that stops taking output mid-run is said once; this report and
// the rest go to the screen.
void printerFailed() {
  printerError = printer.errorText();
  printer.close();
  consolePrintf("Printer failed: %s\nExceptions will be displayed on the screen\n",
                printerError.c_str());
  stream = ExceptionStream::Screen;
}

void chooseStream() {
  consoleWrite("\nData exception detected during import\n");
  if (!batchMode) {
    consoleWrite("Exceptions will be displayed on the screen\n");
    consoleWrite("  or written to the printer\n");
    printExceptions = askYesNo("Do you wish to print exceptions", 0) != 0;
  }
  stream = printExceptions ? openPrinter() : ExceptionStream::Screen;
}

// The progress line of the full screen ends where the cursor stands: a
// report begins on a line of its own.
void startOwnLine() {
  int row = 0, column = 0;
  getCursor(row, column);
  if (column != 0) consoleWrite("\n");
}

}  // namespace

void resetExceptionStream() {
  closeExceptionStream();
  stream = ExceptionStream::None;
}

void reportDataException(long recordNumber, std::string_view fieldName, std::string_view value) {
  ImportProgress::erase();
  if (stream == ExceptionStream::None) chooseStream();
  const int nameLength = static_cast<int>(fieldName.size());
  const int valueLength = static_cast<int>(value.size());
  if (stream == ExceptionStream::Printer) {
    // The printer stream makes its own CR LF line ends.
    if (printer.printf("Exception - Record: %5ld - Field: %.*s\nValue: %.*s\n", recordNumber,
                       nameLength, fieldName.data(), valueLength, value.data()))
      return;
    printerFailed();
  }
  startOwnLine();
  consolePrintf("Exception - Record: %5ld - Field: %.*s\r\n", recordNumber, nameLength,
                fieldName.data());
  consolePrintf("Value: %.*s\r\n", valueLength, value.data());
}

bool closeExceptionStream() {
  if (stream != ExceptionStream::Printer || !printer.isOpen()) return true;
  stream = ExceptionStream::Screen;
  if (printer.close()) return true;
  printerError = printer.errorText();
  return false;
}

const char* exceptionStreamError() { return printerError.c_str(); }

}  // namespace fiximp
