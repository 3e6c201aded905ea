// tabread: lists a table, or writes tables into SQLite (tabread.h).
#include <iostream>
#include <string>
#include <vector>

#include "platform/files/dos_path.h"
#include "platform/process/standard_streams.h"
#include "platform/process/write_signals.h"
#include "tools/tabread/tabread.h"

// Passes the arguments after the program's name to runTabread with standard output and error, once
// the three platform calls have run, and exits with the status it returns.
int main(int argc, char** argv) {
  platform::guardStandardStreams();
  platform::ignoreWriteSignals();
  platform::initDrives();
  std::vector<std::string> args(argv + 1, argv + argc);
  int status = tabread::runTabread(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
