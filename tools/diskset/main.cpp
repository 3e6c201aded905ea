// diskset --set 3.5|5.25 --installer PATH --unpacker PATH [--images] PRODUCT_TREE OUTPUT_DIR
#include <iostream>
#include <string>
#include <vector>

#include "platform/process/standard_streams.h"
#include "platform/process/write_signals.h"
#include "tools/diskset/diskset.h"

int main(int argc, char** argv) {
  // Both calls come before runDiskset writes to either stream. Its return value becomes the exit
  // status, and the program's own name is dropped from its arguments.
  platform::guardStandardStreams();
  platform::ignoreWriteSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = diskset::runDiskset(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
