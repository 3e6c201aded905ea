// The fatal stop of fiximp for errors on the spec file and the source file.
#pragma once

#include <string_view>

namespace fiximp {

// Gives the terminal back (screen cleared, cursor at the start of the bottom
// row), writes "<message>: <system error text>" and then "Abnormal program
// termination" to standard error, and ends the program with exit status 3.
// Reads errno first, so callers only need errno to hold the failure.
[[noreturn]] void abortOnFileError(std::string_view message);

inline constexpr int kFileErrorExitStatus = 3;

}  // namespace fiximp
