// The fatal stop of fiximp for errors on the spec file and the source file,
// and the reason a file on a drive without its directory cannot be used.
#pragma once

#include <string>
#include <string_view>

namespace fiximp {

// Gives the terminal back (screen cleared, cursor at the start of the bottom
// row), writes "fiximp: <message>: <system error text>" and then "Abnormal
// program termination" to standard error, and ends the program with exit status 3.
// Reads errno first, so callers only need errno to hold the failure.
[[noreturn]] void abortOnFileError(std::string_view message);

inline constexpr int kFileErrorExitStatus = 3;

// The system's error text for the last failure; when the latest file named
// lies on a drive whose host directory is missing, that directory is named
// after it: "No such file or directory (drive D: is mapped to /mnt/usb,
// which is missing)".
std::string fileErrorReason();

}  // namespace fiximp
