// The scratch files that members are written under until they are whole
// (".NAME.<process number>.part", hidden, beside the member's place). A run
// that is killed leaves its scratch files behind, never a part of a member
// under a member's name; the next run that writes into a directory removes
// those of runs that no longer run.
#pragma once

#include <string>

namespace unpacker {

// The scratch name for the member at `path` (relative to the destination).
std::string scratchNameFor(const std::string& path);

// Removes the scratch files in `directory` of processes that have ended.
// Nothing here fails the run: a file that stays is only untidy.
void removeStaleScratchFiles(const std::string& directory);

}  // namespace unpacker
