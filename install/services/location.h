// Where the installer reads from and writes to: the drive of the
// distribution disks, the destination drive, and the product directory.
// They live for the whole run and carry over from one flow to the next.
#pragma once

#include <string>

namespace install {

inline char sourceDrive = 'A';       // upper-case letter; "A" until the first answer
inline char destinationDrive = 'C';  // upper-case letter
inline std::string directoryName;    // as entered, without drive or leading backslash (TGRM35)
inline std::string installPath;      // drive, colon, backslash, directory (C:\TGRM35)

}  // namespace install
