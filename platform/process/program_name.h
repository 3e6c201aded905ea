// The name a program goes by in its messages, --help and --version. A
// program installed behind a wrapper script (tangrim-install runs the
// installer from the package's own directory) is told the wrapper's name
// in TANGRIM_PROGRAM_NAME, and goes by that name instead of its file's.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The environment variable a wrapper sets.
inline constexpr const char* kProgramNameVariable = "TANGRIM_PROGRAM_NAME";

// Takes the name from TANGRIM_PROGRAM_NAME when it is a short word
// (letters, digits, '-', '_', '.', at most 64), else keeps `ownName`; the
// name is then the one that programName() answers and that the layer's own
// messages start with. The variable is removed, so that no program started
// from this one goes by the name too. Called once, at start.
void adoptProgramName(std::string_view ownName);
// The name adopted; before adoptProgramName, the name of the program's
// file.
const std::string& programName();

}  // namespace platform
