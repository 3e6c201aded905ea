// The device-error handler, and the drive each open descriptor belongs to.
#include "platform/files/device_error.h"

#include <unordered_map>
#include <utility>

#include "platform/files/device_error_retry.h"
#include "platform/files/dos_path.h"

namespace platform {
namespace {

// Holds the state behind device-error retries: the handler, a flag that stops it being asked again
// while it runs, and the drive of each remembered descriptor. The retry loop first has a failure
// classified by notReadyDrive or looked up by descriptor, then puts it to the handler.
struct DeviceErrorState {
  DeviceErrorHandler handler;
  bool asking = false;  // the handler is running
  std::unordered_map<int, int> descriptorDrives;
};

DeviceErrorState& state() {
  static DeviceErrorState instance;
  return instance;
}

}  // namespace

void setDeviceErrorHandler(DeviceErrorHandler handler) { state().handler = std::move(handler); }

bool deviceErrorHandlerInstalled() { return static_cast<bool>(state().handler); }

bool askDeviceErrorHandler(const DeviceError& error) {
  auto& current = state();
  // A file operation of the handler's own that fails is given up, never asked about.
  if (!current.handler || current.asking) return false;
  const int saved = errno;
  // Clears the flag on scope exit, so even a handler that throws does not leave later errors
  // unasked.
  struct Asking {
    bool& flag;
    explicit Asking(bool& f) : flag(f) { flag = true; }
    ~Asking() { flag = false; }
  } asking(current.asking);
  const DeviceErrorAnswer answer = current.handler(error);
  errno = saved;
  return answer == DeviceErrorAnswer::Retry;
}

std::optional<int> notReadyDrive(int drive, int errorNumber) {
  if (drive < 0 || !driveMapped(drive)) return std::nullopt;
  const int saved = errno;
  // An error such as ENOENT also counts when the drive's own directory is gone; with the directory
  // present it is an ordinary failure. The check can change errno, hence the save around it.
  const bool notReady = isNotReadyError(errorNumber) || !driveReady(drive);
  errno = saved;
  if (!notReady) return std::nullopt;
  return drive;
}

std::optional<int> notReadyDrive(std::string_view dosPath, int errorNumber) {
  return notReadyDrive(driveOf(dosPath), errorNumber);
}

// Assignment replaces an older entry, since the system reuses descriptor numbers after a close.
void rememberDescriptorDrive(int fd, int drive) { state().descriptorDrives[fd] = drive; }

void forgetDescriptorDrive(int fd) { state().descriptorDrives.erase(fd); }

int descriptorDrive(int fd) {
  const auto& drives = state().descriptorDrives;
  const auto found = drives.find(fd);
  return found == drives.end() ? -1 : found->second;
}

}  // namespace platform
