// Requests for distribution disks. A disk is recognised by its marker: a
// file or directory that only that disk holds, at drive letter, colon,
// directory text and file name (an empty file name makes the directory,
// without its trailing backslash, the marker).
#pragma once

#include <string>
#include <string_view>

namespace install {

std::string markerPath(std::string_view directory, std::string_view markerFile, char drive);

// Asks for the disk only while its marker is missing; when the right disk is
// in the drive nothing is shown.
void waitForDisk(std::string_view directory, std::string_view markerFile, std::string_view diskLabel,
                 char drive);
// Always asks once, then as waitForDisk.
void promptForDisk(std::string_view directory, std::string_view markerFile, std::string_view diskLabel,
                   char drive);

}  // namespace install
