// The unpacker's command line, in the two forms the installer uses:
//   NAME -o ARCHIVE DESTINATION MEMBER   one member into a directory
//   NAME /o ARCHIVE                      every entry into the working directory
// Distribution disks carry the program as "unzip.exe"; nothing depends on
// the name it is called by, which only starts its messages.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace unpacker {

// args[0] is the name the program was called by. Returns the exit status
// of unpack.h (kExitUsage, with the usage on `err`, for any other command
// line); the single arguments "--help" and "--version" print on `out`.
int runUnpacker(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace unpacker
