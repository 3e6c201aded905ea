// Whole small files read and replaced in one step: the new bytes go to a
// scratch file beside the old one ("NAME.$$$"), which is synced and then
// renamed over it, under the lock that another program writing the file
// would hold. The file named therefore holds either its old bytes or all of
// the new ones, whatever fails and whenever the program dies. Every failure
// ends the installation with its message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_time.h"

namespace install {

// The bytes of the file (binary). "Cannot open file %s " or "Cannot read
// file %s " with the path; "File %s is not a regular file " for a FIFO or
// device.
std::string readWholeFile(std::string_view path);

// Makes `path` hold `bytes` (and the time stamp, when one is given). A
// scratch file that cannot be created ends with "Cannot open file %s ", a
// file that another program holds with "File %s is in use by another
// program ", any other failure with `writeFailure`, all filled with `path`;
// the scratch file is removed and `path` is as it was.
void replaceFile(std::string_view path, std::string_view bytes, const char* writeFailure,
                 std::optional<platform::FileTime> stamp = std::nullopt);

}  // namespace install
