// Device errors: what a file operation does when it meets a drive that is not
// ready (a mapped drive whose directory is missing, or a host error such as
// ENOMEDIUM, ENXIO or EIO). The program's handler is asked inside the failing
// operation and answers with a retry of it or with giving it up.
#pragma once

#include <functional>

namespace platform {

enum class DeviceErrorAnswer { Retry, Abandon };

struct DeviceError {
  int drive = -1;       // A = 0; -1 when the failing device is not a disk drive (or unknown)
  int errorNumber = 0;  // the errno the operation met
};

using DeviceErrorHandler = std::function<DeviceErrorAnswer(const DeviceError&)>;

// The program's handler for drives that are not ready; empty (the default): every
// device error is abandoned at once, so the operation fails exactly as it did before.
// Retry runs a path operation again from the start (its path translated again) and
// repeats the failed call of a descriptor operation; Abandon leaves the operation's
// result and errno as they were. Device errors met while the handler itself runs
// are abandoned at once.
void setDeviceErrorHandler(DeviceErrorHandler handler);

}  // namespace platform
