// Room for a new installation on the destination drive.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace install {

inline constexpr std::int64_t kSpaceRequired = 3'000'000;

// Ends the installation when the destination drive has less than 3,000,000
// bytes free, unless "TANGRIM.EXE" is already in the installation directory
// (an installation being replaced).
void checkFreeSpace();
// The same for the directory `installDirectory` on `drive`.
void checkFreeSpace(std::string_view installDirectory, char drive);
// The bytes free on a drive when they are fewer than kSpaceRequired, else
// nullopt; a drive the system does not know ends the installation with
// "Cannot locate drive %c".
std::optional<std::uint64_t> spaceShortOn(char drive);

}  // namespace install
