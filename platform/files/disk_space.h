// Free space of a drive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Bytes free to an ordinary user on a drive (A = 0): statvfs of the drive's
// directory (0 while it holds a floppy image, which is write-protected).
// nullopt with errno set for a drive that is not mapped (ENODEV) or whose
// directory cannot be examined (not ready).
std::optional<uint64_t> freeSpace(int drive);
// Bytes free to an ordinary user in the file system that holds the host
// directory (statvfs); nullopt with errno set when it cannot be examined.
std::optional<uint64_t> freeSpaceOfDirectory(const std::string& hostDirectory);

}  // namespace platform
