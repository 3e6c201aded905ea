/*
 * Keeps the last time noted for each path and sets them in one pass, stopping at the first
 * failure.
 */
#include "tools/unpacker/directory_times.h"

#include <fcntl.h>

#include "platform/files/file_seam.h"

namespace unpacker {

void DirectoryTimes::setLater(const std::string& path, const timespec& modified) { times_[path] = modified; }

bool DirectoryTimes::setAll(std::string& failed) {
  for (const auto& [path, modified] : times_) {
    // Accessed when last changed, as the files are.
    const timespec times[2] = {modified, modified};
    // A symbolic link at the path would get the time itself, not its target.
    if (platform::fileSeam().utimensat(path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0) continue;
    failed = path;
    return false;
  }
  times_.clear();
  return true;
}

}  // namespace unpacker
