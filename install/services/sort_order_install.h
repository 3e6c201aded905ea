// The product's sort-order file "TANGRIM.SOR": a copy of the sort-order
// file of the chosen country group, from the root of the source disk.
#pragma once

#include <string_view>

namespace install {

// The sort-order file of a country group: "KAVRO.SOR" for 1, "TOSKEVA.SOR"
// for 4, "BRUVEL.SOR" for 5, "OSTA.SOR" for every other group (2 and 3).
std::string_view sortOrderFileOf(int group);

// Reads the name in the head of the group's file on `fromDrive` (which sets
// the sort-order stamp; a file without a proper head ends the installation
// there) and copies the file to "TANGRIM.SOR" in the current directory of
// `toDrive`, never leaving a half-written copy. Messages as copyFile's.
void installSortOrder(char toDrive, char fromDrive, int group);

}  // namespace install
