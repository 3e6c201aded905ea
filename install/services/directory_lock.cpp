#include "install/services/directory_lock.h"

#include <algorithm>
#include <vector>

#include "install/services/installer_exit.h"
#include "platform/files/dos_file.h"
#include "platform/files/file_locks.h"

namespace install {
namespace {

// The locks held, one descriptor each, kept open until the program ends
// (and closed when another program is started in the installer's place).
std::vector<int>& heldLocks() {
  static std::vector<int> held;
  return held;
}

// A second lock of this run's own would conflict with its first.
bool heldAlready(std::string_view path) {
  const std::vector<int>& locks = heldLocks();
  return std::any_of(locks.begin(), locks.end(), [path](int fd) { return platform::isFileAt(fd, path); });
}

}  // namespace

void holdInstallDirectory(std::string_view path) {
  if (heldAlready(path)) return;
  const platform::HeldLock held = platform::lockDirectory(path);
  if (held.outcome == platform::LockOutcome::InUse)
    abortInstallation("Directory %s is in use by another installation ", path);
  if (held.outcome != platform::LockOutcome::Locked) abortOnFailedCall("Cannot access directory %s ", path);
  heldLocks().push_back(held.fd);
}

}  // namespace install
