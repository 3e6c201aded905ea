// The root of the first disk: the installer as "install.exe", its option
// file "install.cfg" naming the disk size, the unpacker as "unzip.exe",
// "SYS.ZIP" with the system files, and the files of the tree's first/
// (the late news with its viewer, the four sort-order files).
#pragma once

#include <filesystem>
#include <string>

#include "tools/diskset/disk_plan.h"

namespace diskset {

// The first line of "install.cfg": its third field names the size, which
// is all the installer reads of it.
std::string installConfigText(DiskSet set);

// Writes the root into `root` (existing, empty). "" on success.
std::string writeFirstDiskRoot(const std::filesystem::path& tree, const std::filesystem::path& root,
                               const std::filesystem::path& installer,
                               const std::filesystem::path& unpacker, DiskSet set);

}  // namespace diskset
