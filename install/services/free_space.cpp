#include "install/services/free_space.h"

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>

#include "install/services/installer_exit.h"
#include "install/services/location.h"
#include "platform/files/disk_space.h"
#include "platform/files/dos_file.h"

namespace install {

std::optional<std::uint64_t> spaceShortOn(char drive) {
  std::optional<std::uint64_t> free = platform::freeSpace(drive - 'A');
  // The message is shown on one row: line ends around it would move it onto
  // the row that " %s canceled " then clears.
  if (!free) abortOnFailedCall("Cannot locate drive %s", std::string(1, drive));
  if (*free >= static_cast<std::uint64_t>(kSpaceRequired)) return std::nullopt;
  return free;
}

void checkFreeSpace() { checkFreeSpace(installPath, destinationDrive); }

void checkFreeSpace(std::string_view installDirectory, char drive) {
  if (platform::fileExists(std::string(installDirectory) + "\\TANGRIM.EXE")) return;
  std::optional<std::uint64_t> free = spaceShortOn(drive);
  if (!free) return;
  char message[96];
  std::snprintf(message, sizeof message, "There are only %" PRIu64 " bytes free. Tangrim requires %" PRId64 " bytes.",
                *free, kSpaceRequired);
  abortInstallation(std::string_view(message));
}

}  // namespace install
