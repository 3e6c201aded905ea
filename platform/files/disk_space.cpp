// Free space through statvfs of the drive's host directory.
#include "platform/files/disk_space.h"

#include <sys/statvfs.h>

#include "platform/files/device_error_retry.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_seam.h"

namespace platform {
namespace {

std::optional<uint64_t> freeSpaceOnce(int drive) {
  auto directory = driveDirectory(drive);
  if (!directory) return std::nullopt;
  if (isWriteProtectedDrive(drive)) return 0;  // a floppy image: nothing more fits
  return freeSpaceOfDirectory(*directory);
}

}  // namespace

std::optional<uint64_t> freeSpaceOfDirectory(const std::string& hostDirectory) {
  struct statvfs info;
  if (fileSeam().statvfs(hostDirectory.c_str(), &info) != 0) return std::nullopt;
  // f_bavail counts units of f_frsize, so 1000 units of 4096 give 4096000 bytes. The cast comes
  // first so that the product is worked out in 64 bits.
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

// The mapping is looked up inside the repeated call, so a retry starts again from the drive number
// and not from a directory found earlier.
std::optional<uint64_t> freeSpace(int drive) {
  return retryDeviceErrors([drive] { return freeSpaceOnce(drive); },
                           [drive](int error) { return notReadyDrive(drive, error); });
}

}  // namespace platform
