#include "install/services/free_space.h"

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>

#include "install/services/installer_exit.h"
#include "install/services/location.h"
#include "platform/disk_space.h"
#include "platform/dos_file.h"

namespace install {

std::uint64_t freeBytesOn(char drive) {
  std::optional<std::uint64_t> free = platform::freeSpace(drive - 'A');
  if (free) return *free;
  // The message is shown on one row: line ends around it would move it onto
  // the row that " %s canceled " then clears.
  abortInstallation("Cannot locate drive %s", std::string(1, drive));
}

void checkFreeSpace() {
  if (platform::fileExists(installPath + "\\TANGRIM.EXE")) return;
  std::uint64_t free = freeBytesOn(destinationDrive);
  if (free >= static_cast<std::uint64_t>(kSpaceRequired)) return;
  char message[96];
  std::snprintf(message, sizeof message, "There are only %" PRIu64 " bytes free. Tangrim requires %" PRId64 " bytes.",
                free, kSpaceRequired);
  abortInstallation(std::string_view(message));
}

}  // namespace install
