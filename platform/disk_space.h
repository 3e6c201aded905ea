// Free space of a drive.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Bytes free to an ordinary user on a drive (A = 0): statvfs of the drive's
// directory (0 for a write-protected drive of floppy images). nullopt with
// errno set for a drive that is not mapped (ENODEV) or whose directory
// cannot be examined (not ready).
std::optional<uint64_t> freeSpace(int drive);

}  // namespace platform
