// services_demo [DRIVE]: the product-directory question on the real
// terminal, set up as the installer sets up its run, for the end-to-end
// tests of the path services (no flow of the installer asks it yet). The
// answer is created and entered on DRIVE (default C); the run ends as a
// flow ends, with status 0.
#include <cctype>
#include <cstdio>
#include <string>

#include "install/services/attributes.h"
#include "install/services/device_errors.h"
#include "install/services/direct_output.h"
#include "install/services/display.h"
#include "install/services/installer_exit.h"
#include "install/services/location.h"
#include "install/services/path_entry.h"
#include "install/services/screen_buffer.h"
#include "install/services/screen_session.h"
#include "platform/files/dos_path.h"
#include "platform/process/standard_streams.h"

int main(int argc, char** argv) {
  platform::guardStandardStreams();
  platform::initDrives(platform::DriveDefaults::AlsoProgramDirectoryAsA);
  std::string whyNot;
  if (!install::openDisplay(whyNot)) {
    std::fprintf(stderr, "services_demo: cannot start the full screen: %s.\n", whyNot.c_str());
    return 1;
  }
  if (!install::displayHasColour()) install::monoDisplay = true;
  install::installDeviceErrorHandler();
  install::setTaskName("Install");
  install::cursorOn();
  install::initScreen();
  install::allocScreenBuffer();
  install::recordStartDirectory();
  if (argc > 1) install::destinationDrive = static_cast<char>(std::toupper(static_cast<unsigned char>(argv[1][0])));
  install::askProductDirectory(" Please enter the directory for Tangrim :", true);
  install::finishInstallation(0);
}
