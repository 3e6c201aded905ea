// unpacker -o ARCHIVE DESTINATION MEMBER | unpacker /o ARCHIVE
#include <iostream>
#include <string>
#include <vector>

#include "platform/process/standard_streams.h"
#include "platform/process/write_signals.h"
#include "tools/unpacker/unpacker.h"

// The two process-wide calls come first, so they are in effect before runUnpacker writes to either
// stream; the status it returns becomes the exit code.
int main(int argc, char** argv) {
  platform::guardStandardStreams();
  platform::ignoreWriteSignals();
  const std::vector<std::string> args(argv, argv + argc);
  const int status = unpacker::runUnpacker(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
