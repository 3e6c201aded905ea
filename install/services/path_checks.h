// The rules for directory names: pieces of at most eight characters from
// letters, digits and "!@#$%^&()-_{}~`'", with no dot (no extensions).
#pragma once

#include <string_view>

namespace install {

bool isValidNameComponent(std::string_view name);
// Skips a drive (the first two characters, when the text holds a colon
// anywhere), splits the rest at backslashes, skips empty pieces and checks
// each; the first bad one shows " Invalid directory name ". A text without
// pieces is valid.
bool isValidDirectoryPath(std::string_view text);

}  // namespace install
