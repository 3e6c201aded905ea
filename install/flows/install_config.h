// Which set of distribution disks is in use: from the command line, or from
// the option file "install.cfg" in the root of the first disk.
#pragma once

#include <string_view>

namespace install {

// -1 not yet known, 0 no option file or no size in it, 1 the 5.25-inch set,
// 3 the 3.5-inch set. The flows test only for 3.
inline int diskSet = -1;
inline constexpr int kDiskSetUnknown = -1, kDiskSetNone = 0, kDiskSet525 = 1, kDiskSet35 = 3;

// The disk set an option file's first line names: its third field (fields
// are split at runs of tabs, blanks and colons; the line end stays part of
// the last field) holds "3.5" (3) or something else (1); fewer than three
// fields give 0.
int diskSetOfLine(std::string_view line);
// Reads "X:\install.cfg" on that drive; a missing or unreadable file gives 0.
int readInstallConfig(char drive);
// Sets diskSet from the option file of that drive the first time; returns
// diskSet.
int diskSetFor(char sourceDrive);

// The first questions of the product and optional-software installations:
// the source drive (whose option file then settles the disk set) and the
// destination drive, each offered by its default and stored.
void askSourceAndDestinationDrives(std::string_view sourcePrompt, std::string_view destinationPrompt);

}  // namespace install
