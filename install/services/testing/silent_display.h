// For the fuzz targets of the installer's services: the display on a
// backend that shows nothing, and the end of the program (through
// abortInstallation) thrown as InstallerStopped instead, so that a fatal
// error ends one input and not the whole run.
#pragma once

#include "fuzz/fuzz_support.h"
#include "install/services/display.h"
#include "install/services/program_end.h"
#include "install/services/screen_buffer.h"

namespace install::testing {

struct InstallerStopped {
  int status;
};

// Called before each input: a fatal error of the one before gave the
// screen buffer up.
inline void useSilentDisplay() {
  static tangrim_fuzz::SilentBackend backend;
  useDisplayBackend(&backend);
  setInstallerEndingForTests([](int status) { throw InstallerStopped{status}; });
  allocScreenBuffer();
}

}  // namespace install::testing
