// spectext print SPECFILE | write TEXTFILE SPECFILE: spec files as text.
#include <iostream>
#include <string>
#include <vector>

#include "platform/files/dos_path.h"
#include "platform/process/standard_streams.h"
#include "platform/process/write_signals.h"
#include "tools/spectext/spectext.h"

// Prepares the process's streams, signals and drives before runSpectext opens a file, then flushes
// standard output and hands the status back as the exit code.
int main(int argc, char** argv) {
  platform::guardStandardStreams();
  platform::ignoreWriteSignals();
  platform::initDrives();
  std::vector<std::string> args(argv + 1, argv + argc);
  const int status = spectext::runSpectext(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
