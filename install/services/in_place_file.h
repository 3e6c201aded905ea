// Files the installer changes in place (a table being stamped, the
// product's configuration file): opened for reading and writing, and held
// under an exclusive lock until they are closed, so that no other program
// writes them at the same time.
#pragma once

#include <string_view>

namespace install {

// The open descriptor. A file that cannot be opened so ends the
// installation with "Cannot open file %s ", one that another program holds
// with "File %s is in use by another program ", a FIFO or device with "File
// %s is not a regular file " (the path).
int openInPlace(std::string_view path);

}  // namespace install
