// Private scratch directories that no way out of the program leaves behind.
//
// Each is made below $TMPDIR (else /tmp) as "tangrim-TAG-PID-XXXXXXXX",
// mode 0700. A normal end (return from main, std::exit, exitProgram)
// removes them with everything in them. A fatal signal may use only
// async-signal-safe calls: it unlinks the entries of a list that is drawn up
// in advance, whenever a directory's contents are noted, so a signal that
// comes while a directory is being filled can leave that directory behind
// (its name says whose it was). SIGKILL leaves them all.
#pragma once

#include <optional>
#include <string>

namespace platform {

// A new empty scratch directory; nullopt with errno when none can be made.
std::optional<std::string> makeScratchDirectory(const std::string& tag);
// The directory has been filled: its entries go on the list a fatal signal
// removes.
void noteScratchContents(const std::string& directory);
// Removes one scratch directory and everything in it now.
void removeScratchDirectory(const std::string& directory);

}  // namespace platform
