// "TANGRIM.SUM" on the first disk: a checksum report, as KORVE prints it, of
// every file that an installation puts in the product directory unchanged
// (the late news and its viewer, TANGRIMK.EXE, and the program's files and
// tables), with which the installer checks what it installed. TANGRIM.CFG
// and TANGRIM.SOR are left out: an installation writes them for its
// country group.
#pragma once

#include <filesystem>
#include <string>

namespace diskset {

inline constexpr const char* kProductChecksumsName = "TANGRIM.SUM";

// Writes the list into `root` (the first disk's root) from the tree and
// the program's first disk directory `programDirectory` (where its tables
// lie, as the builder wrote them). "" on success.
std::string writeProductChecksums(const std::filesystem::path& tree, const std::filesystem::path& programDirectory,
                                  const std::filesystem::path& root);

}  // namespace diskset
