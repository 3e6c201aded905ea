// Host paths among the file names a user gives (at a prompt, in a spec
// file, on a command line): a name that holds a '/' is a path of this
// system, taken as it is, relative to the working directory or absolute,
// with no 8.3 rule, no drive map and no search without regard to case.
// Names without a '/' are DOS paths and keep every DOS rule.
#pragma once

#include <string>
#include <string_view>

namespace platform {

constexpr bool isHostPathName(std::string_view name) { return name.find('/') != std::string_view::npos; }

// Whether a host path may be used: not empty, and holding no control
// character (below 32, or 127), so that nothing it names is invisible on a
// screen or in a message.
bool isUsableHostPath(std::string_view name);

// The path that the DOS file services (dos_file.h) take for a name the user
// gave: a host path made absolute against the working directory (a path
// beginning with '/' is one the services take as it is), any other name
// unchanged.
std::string fileServicePath(std::string_view name);

}  // namespace platform
