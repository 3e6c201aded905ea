// Writes one directory of the product tree onto its disk directories: its
// archive and its loose programs cut across them, its tables in the first.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/diskset/disk_plan.h"

namespace diskset {

// `directories`: the host directory of each of group.directories, in order,
// existing and empty. `work`: where the archive is made before it is cut.
// "" on success, else what failed.
std::string writeGroup(const std::filesystem::path& tree, const SourceGroup& group,
                       const std::vector<std::filesystem::path>& directories,
                       const std::filesystem::path& work);

// The newest modification time among the files (0 for none).
int64_t newestTimeOf(const std::vector<std::filesystem::path>& files);

}  // namespace diskset
