// Files the installer reads from the disks and the system (disk files,
// archives, CONFIG.SYS, the option file, sort-order files): opened without
// waiting, and anything that is not a regular file refused, so that a FIFO
// or a device where a file is expected never holds the installer up (and
// Esc keeps working, as every wait is for a key).
#pragma once

#include <string_view>

#include "platform/files/file_time.h"

namespace install {

// The open descriptor (read only), or -1 with errno when the file cannot be
// opened (the caller says what that means); `stamp`, unless nullptr, gets
// the file's modification stamp. A FIFO, a device or a socket ends the
// installation with "File %s is not a regular file ".
int openSourceFile(std::string_view path, platform::FileTime* stamp = nullptr);

// As openSourceFile, but ending nothing: -1 also for a file that is no
// regular file (a caller that must name the failure opens it again with
// openSourceFile).
int tryOpenSourceFile(std::string_view path, platform::FileTime* stamp);

// For an archive handed to the unpacker: refuses it as openSourceFile does
// when it is there and is no regular file; a missing archive is left to the
// unpacker to report.
void refuseUnlessRegular(std::string_view path);

}  // namespace install
