// The two arguments every program of the set answers alike, whatever its own
// command line means: "--help" (a short usage) and "--version". Only the
// exact single argument counts, so a program's own options and file names
// keep their meaning ("--HELP" or "--help x" are not front doors).
#pragma once

#include <iterator>
#include <string>
#include <string_view>

namespace platform {

enum class FrontDoor { None, Help, Version };

FrontDoor frontDoorOfArgument(std::string_view argument);

// `arguments`: the command line without the program's name.
template <typename Arguments>
FrontDoor frontDoorOf(const Arguments& arguments) {
  if (std::size(arguments) != 1) return FrontDoor::None;
  return frontDoorOfArgument(*std::begin(arguments));
}

// "<program> (Tangrim utilities) <version>" and a line end; the version is
// the project's, set in the build.
std::string versionText(std::string_view program);

}  // namespace platform
