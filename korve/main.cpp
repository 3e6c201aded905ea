// KORVE FILE...: the shell has already expanded any wildcards.
#include <cstdio>
#include <string>
#include <vector>

#include "korve/korve.h"
#include "korve/stdio_sink.h"
#include "platform/files/dos_path.h"
#include "platform/process/standard_streams.h"
#include "platform/process/write_signals.h"

int main(int argc, char** argv) {
  platform::guardStandardStreams();
  platform::ignoreWriteSignals();
  platform::initDrives(platform::DriveDefaults::WorkingDirectoryAsC);
  const std::vector<std::string> args(argv, argv + argc);
  korve::StdioSink out(stdout);
  korve::StdioSink diagnostics(stderr);
  // A drive map that was partly ignored would make DOS paths fail unexplained.
  if (const std::string& problem = platform::driveMapProblem(); !problem.empty())
    diagnostics.write("KORVE: " + problem + "\n");
  return korve::runKorve(args, out, diagnostics);
}
