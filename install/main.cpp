// install [-b&w] [-d3.5] [-d5.25]: run from the first distribution disk.
#include <string>
#include <vector>

#include "install/flows/installer_entry.h"
#include "platform/files/dos_path.h"
#include "platform/process/program_name.h"
#include "platform/process/standard_streams.h"
#include "platform/process/write_signals.h"

// Sets up the process-wide state, drive letters included, before the installer's flows start, and
// returns their result as the exit status.
int main(int argc, char** argv) {
  platform::guardStandardStreams();
  platform::adoptProgramName("install");
  platform::ignoreWriteSignals();
  platform::initDrives(platform::DriveDefaults::AlsoProgramDirectoryAsA);
  // Starting at argv + 1 drops the program's own name, so "install --answers FILE" arrives as two
  // elements.
  return install::runInstaller(std::vector<std::string>(argv + 1, argv + argc));
}
