// Drives for tests of the file services: A: a distribution disk (the
// sandbox's "a"), C: the destination (its "c") with C:\TGRM35 made and
// current, and the installer's location state pointing there.
#pragma once

#include "install/services/location.h"
#include "platform/files/dos_path.h"
#include "platform/testing/drive_sandbox.h"

namespace install::testing {

inline void mapDiskAndProductDirectory(platform::testing::DriveSandbox& drives) {
  drives.makeDirectory("a");
  drives.makeDirectory("c/TGRM35");
  drives.useDrives(("A=" + drives.path("a") + ",C=" + drives.path("c")).c_str());
  platform::changeDirectory("C:\\TGRM35");
  sourceDrive = 'A';
  destinationDrive = 'C';
  directoryName = "TGRM35";
  installPath = "C:\\TGRM35";
}

}  // namespace install::testing
