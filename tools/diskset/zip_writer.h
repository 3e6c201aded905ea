// ZIP archives (deflate) of files of the product tree, written with
// libarchive. The same members give the same bytes: entries come in the
// order given, carry the source's modification time, owner 0 and a mode of
// 0644 or 0755, and nothing of the machine that wrote them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace diskset {

struct ArchiveMember {
  std::string name;  // the entry's name, '/' between directories
  std::filesystem::path source;
};

// Writes the archive; "" on success, else what failed.
std::string writeZipArchive(const std::filesystem::path& archive,
                            const std::vector<ArchiveMember>& members);

}  // namespace diskset
