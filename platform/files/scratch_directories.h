// Private scratch directories that no way out of the program leaves behind.
//
// Each is made below $TMPDIR (else /tmp) as "tangrim-TAG-PID-XXXXXXXX",
// mode 0700. A normal end (return from main, std::exit, exitProgram)
// removes them with everything in them. So does a fatal signal, with
// async-signal-safe calls only, whatever is being written into them at
// that moment (a program filling one is ended first: process.h). SIGKILL
// leaves them all (their names say whose they were).
#pragma once

#include <optional>
#include <string>

namespace platform {

// A new empty scratch directory; nullopt with errno when none can be made.
std::optional<std::string> makeScratchDirectory(const std::string& tag);
// Removes one scratch directory and everything in it now.
void removeScratchDirectory(const std::string& directory);

}  // namespace platform
