// Free space through statvfs of the drive's host directory.
#include "platform/disk_space.h"

#include <sys/statvfs.h>


#include "platform/dos_path.h"

namespace platform {

std::optional<uint64_t> freeSpace(int drive) {
  auto directory = driveDirectory(drive);
  if (!directory) return std::nullopt;
  struct statvfs info;
  if (::statvfs(directory->c_str(), &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace platform
