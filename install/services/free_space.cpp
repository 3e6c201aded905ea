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

void checkFreeSpace() {
  if (platform::fileExists(installPath + "\\TANGRIM.EXE")) return;
  std::optional<std::uint64_t> free = platform::freeSpace(destinationDrive - 'A');
  char message[96];
  if (!free) {
    // The message is shown on one row: line ends around it would move it
    // onto the row that " %s canceled " then clears.
    std::snprintf(message, sizeof message, "Cannot locate drive %c", destinationDrive);
    abortInstallation(std::string_view(message));
  }
  if (*free >= static_cast<std::uint64_t>(kSpaceRequired)) return;
  std::snprintf(message, sizeof message, "There are only %" PRIu64 " bytes free. Tangrim requires %" PRId64 " bytes.",
                *free, kSpaceRequired);
  abortInstallation(std::string_view(message));
}

}  // namespace install
