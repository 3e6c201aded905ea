// The checks the editor makes before it saves, over a whole spec text.
#pragma once

#include <optional>

#include "tools/spectext/spec_text.h"

namespace spectext {

// The Table/Source values first, then every field spec in order, as the
// editor checks each one before it lets the user leave it: the first
// failure, on the line of the failing value, with the editor's message. A
// text without a Field line fails too: the editor always holds one.
std::optional<SpecTextError> checkSpecText(const ParsedSpecText& parsed);

}  // namespace spectext
