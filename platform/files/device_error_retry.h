// Inside platform only: the one retry loop that puts a file operation's
// device errors to the program's handler, and what it needs to know which
// drive failed.
#pragma once

#include <cerrno>
#include <optional>
#include <string_view>
#include <type_traits>

#include "platform/files/device_error.h"
#include "platform/files/dos_path.h"

namespace platform {

bool deviceErrorHandlerInstalled();
// Asks the handler; true when it answered Retry. errno is kept.
bool askDeviceErrorHandler(const DeviceError& error);

// The drive to report when an operation on `drive` failed with errorNumber,
// or nullopt when that is no device error: a drive that is not mapped (or -1,
// a host path), or a mapped one whose directory is there and whose error does
// not mean "not ready".
std::optional<int> notReadyDrive(int drive, int errorNumber);
std::optional<int> notReadyDrive(std::string_view dosPath, int errorNumber);

// The drive each descriptor that openFile returned was opened on (-1: a host
// path), kept until closeFile.
void rememberDescriptorDrive(int fd, int drive);
void forgetDescriptorDrive(int fd);
int descriptorDrive(int fd);

// How each kind of result says the operation failed.
template <typename Result>
bool isFailure(const Result& result) {
  if constexpr (std::is_same_v<Result, bool>) {
    return !result;
  } else if constexpr (std::is_arithmetic_v<Result>) {
    return result < 0;
  } else if constexpr (requires { result.has_value(); }) {
    return !result.has_value();
  } else {
    return result.empty();  // a list whose emptiness set errno
  }
}

// Runs `operation` until it succeeds, it fails with no device error
// (failedDrive gives nullopt for the errno it met), or the handler answers
// Abandon; the last result is returned with its errno. Without a handler the
// operation runs once and nothing else is looked at.
template <typename Operation, typename FailedDrive>
auto retryDeviceErrors(Operation&& operation, FailedDrive&& failedDrive) {
  for (;;) {
    auto result = operation();
    if (!isFailure(result)) return result;
    // Taken at once: even the first look at the handler may change errno (a
    // thread that waits for another to set up the handler's state).
    const int error = errno;
    if (!deviceErrorHandlerInstalled()) {
      errno = error;
      return result;
    }
    const std::optional<int> drive = failedDrive(error);
    const bool retry = drive && askDeviceErrorHandler(DeviceError{*drive, error});
    errno = error;
    if (!retry) return result;
  }
}

// An operation on one DOS path, run again whole on Retry.
template <typename Operation>
auto retryOnPath(std::string_view dosPath, Operation&& operation) {
  return retryDeviceErrors(operation, [dosPath](int error) { return notReadyDrive(dosPath, error); });
}

// One call on a descriptor, repeated on Retry.
template <typename Call>
auto retryOnDescriptor(int fd, Call&& call) {
  return retryDeviceErrors(call, [fd](int error) -> std::optional<int> {
    if (!isNotReadyError(error)) return std::nullopt;
    return descriptorDrive(fd);
  });
}

}  // namespace platform
