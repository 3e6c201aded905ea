// Finding an outside program by name in PATH, as a shell would, for the
// few host tools the layer itself runs (the print spooler, mtools).
#pragma once

#include <optional>
#include <string>

namespace platform {

// The first executable regular file called `program` in the directories of
// PATH (/usr/bin:/bin when PATH is unset), then in `alsoIn` (a list in the
// same form, for tools kept in sbin); nullopt when there is none.
std::optional<std::string> findProgram(const std::string& program, const std::string& alsoIn = "");

}  // namespace platform
