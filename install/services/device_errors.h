// What the user sees when a drive is not ready while the installer works (a
// missing disk, an open door): a question, inside the failing operation,
// that retries it or ends the installation.
#pragma once

#include <string_view>

#include "install/services/drive_entry.h"
#include "platform/files/device_error.h"

namespace install {

// Installed at start for the whole run.
void installDeviceErrorHandler();
// The handler: " Device Error " and the fatal exit for a device that is not
// a disk drive; for a drive the E)xit or R)etry question.
platform::DeviceErrorAnswer onDeviceError(const platform::DeviceError& error);
// The question's box, shown; the answer goes directly after the text.
AnswerPosition drawErrorBox(std::string_view text);

}  // namespace install
