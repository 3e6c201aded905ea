#include <cstdio>
#include <string>

#include "fiximp/shell/program_entry.h"
#include "platform/files/dos_path.h"
#include "platform/process/standard_streams.h"
#include "platform/process/write_signals.h"

int main(int argc, char** argv) {
  platform::guardStandardStreams();
  platform::ignoreWriteSignals();
  platform::initDrives();
  // A drive map that was partly ignored would make DOS paths fail unexplained.
  if (const std::string& problem = platform::driveMapProblem(); !problem.empty())
    std::fprintf(stderr, "fiximp: %s\n", problem.c_str());
  return fiximp::runFiximp(argc, argv);
}
