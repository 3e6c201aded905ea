// The product tree that a disk set is made from:
//
//   first/            the files of the first disk's root: NOTELY, NOTELY.COM,
//                     the four sort-order files, and any other file to go there
//   system/           the members of SYS.ZIP: TANGRIM.CFG and TANGRIMK.EXE
//   program/          the product directory as an installation leaves it, less
//                     what comes from the first disk
//   packages/<DIR>/   each package, by the name of its disk directory:
//                     TRESKA, BRISQET, UTIL, SMITHRY, VEILARD, SWRIT, VIDEO
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace diskset {

inline const std::vector<std::string> kSortOrderFiles = {"KAVRO.SOR", "OSTA.SOR", "TOSKEVA.SOR",
                                                         "BRUVEL.SOR"};
inline const std::vector<std::string> kSystemMembers = {"TANGRIM.CFG", "TANGRIMK.EXE"};

// Checks everything the installer will rely on before anything is written:
// every directory and file named above, a quoted name in the first 50 bytes
// of each sort-order file, the 412-byte head of TANGRIM.CFG with its format
// mark, DOS names for the files that lie on a disk as they are, and every
// table description. "" when the tree will do, else the first problem.
std::string checkProductTree(const std::filesystem::path& tree);

}  // namespace diskset
