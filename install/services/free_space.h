// Room for a new installation on the destination drive.
#pragma once

#include <cstdint>

namespace install {

inline constexpr std::int64_t kSpaceRequired = 3'000'000;

// Ends the installation when the destination drive has less than 3,000,000
// bytes free, unless "TANGRIM.EXE" is already in the installation directory
// (an installation being replaced).
void checkFreeSpace();

}  // namespace install
