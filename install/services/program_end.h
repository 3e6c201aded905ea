// The one place where the installer ends: every way out (the normal end, a
// cancellation, a fatal error) comes here last, after giving the display
// back. Tests replace the ending to look at the screen it left.
#pragma once

namespace install {

[[noreturn]] void endInstaller(int status);

// Tests only: `ending` runs in place of ending the process; it must not
// return (a test throws). nullptr restores the real ending.
using InstallerEnding = void (*)(int status);
void setInstallerEndingForTests(InstallerEnding ending);

}  // namespace install
