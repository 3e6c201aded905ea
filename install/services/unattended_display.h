// The display of a run that an answers file answers: nothing is drawn and no
// key ever comes. What the installer leaves on the terminal when it ends (its
// message, " %s canceled ") goes to standard error instead, one message a
// line, the program's name first: "install: Cannot open file A:\SYS.ZIP".
#pragma once

#include "platform/terminal/screen_backend.h"

namespace install {

platform::ScreenBackend& unattendedDisplay();

}  // namespace install
