// Names that come from outside (the listings of distribution disks and
// floppy images, the entries of archives, the lines of a checksum list)
// before any of them becomes a path (printable_text.h makes any of them
// safe to show).
//
// A plain name is one part of a path and nothing else: not empty, not "."
// or "..", and holding no '\', '/' or ':' (which the DOS path rules would
// read as directories or a drive) and no control character (which a
// terminal would obey). Such a name, put after a directory, names a file
// in that directory and nowhere else.
#pragma once

#include <string_view>

namespace platform {

bool isPlainName(std::string_view name);

// A path relative to a directory made of plain names only, separated by
// single '\' or '/' ("EXAMPLES\README.TXT"): it stays below that directory.
bool isPlainRelativePath(std::string_view path);

}  // namespace platform
