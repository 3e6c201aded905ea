// One installation of a directory at a time: the installer holds an
// exclusive lock on each directory it installs into, from the moment it
// enters it until the program ends, so that a second installer into the
// same directory is refused before it copies anything, and waits for
// nothing.
#pragma once

#include <string_view>

namespace install {

// Takes the lock on the directory `path` (a DOS path), unless this run
// holds it already. One that another installation holds ends the
// installation with "Directory %s is in use by another installation ";
// one that cannot be opened with "Cannot access directory %s ".
void holdInstallDirectory(std::string_view path);

}  // namespace install
