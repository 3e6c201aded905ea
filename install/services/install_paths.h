// How the installer writes its DOS paths: a drive letter (or none) put in
// front of a text, and a path made to start at a root.
#pragma once

#include <string>
#include <string_view>

namespace install {

inline constexpr char kNoDrive = 0;

// "X:" followed by text when a drive is given, else the text.
std::string drivePath(char drive, std::string_view text);
// drivePath of the two texts joined.
std::string drivePathPair(char drive, std::string_view first, std::string_view second);
// A path whose second character is a colon stays as it is; otherwise the
// drive (if any) and a backslash (unless the path starts with one) go in
// front of it.
std::string rootedPath(char drive, std::string_view path);
// A path relative to a drive's current directory ("C:README", or "README"
// on the current drive) as the full path it names now ("C:\TGRM35\README"),
// so that it keeps naming that file when another directory becomes
// current. A path from a root or a host path stays as it is.
std::string fullPath(std::string_view path);
// The path with the extension of its file name (from its last dot, if it
// has one) replaced by `extension`, which brings its own dot (".PX").
std::string withExtension(std::string_view path, std::string_view extension);

}  // namespace install
