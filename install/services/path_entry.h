// The path questions: the product directory on the destination drive, and
// the full path of an optional package; and making the chosen directory
// (created when needed, one level at most) the current one of its drive.
#pragma once

#include <string>
#include <string_view>

#include "install/services/drive_entry.h"

namespace install {

// The question's box with its 48-column entry band, shown; returns where
// the band starts.
AnswerPosition drawPathPromptBox(std::string_view prompt);

// Asks for the product directory on `destinationDrive`, offering "TGRM35"
// the first time and `directoryName` after that. With `create` the
// directory is created and entered; without it, it must exist. Sets
// `directoryName` and `installPath`.
void askProductDirectory(std::string_view prompt, bool create);
// As at the start of a run: the next product question offers "TGRM35".
void resetFirstDirectory();

// Asks for the path of a package, `path` holding its default, and returns
// with the accepted path in it, as enterInstallDirectory rewrote it (C:NAME
// comes back as C:\NAME, so that every later step names the directory it
// made); sets `installPath` and `destinationDrive`, makes that drive
// current and enters the directory.
void askPackagePath(std::string& path, std::string_view packageName);

// Creates (one level at most) and enters `installPath`, and holds it for
// this installation (directory_lock.h). False, with the system's
// description shown, when the parent of a new directory is missing; a
// directory that can be neither created nor entered ends the installation
// with "Cannot access directory %s ", one that another installation holds
// with "Directory %s is in use by another installation ".
bool enterInstallDirectory();

}  // namespace install
