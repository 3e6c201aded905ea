// The installer's entry: its options, the start screen, and the way into
// the installation-type menu.
#pragma once

#include <string>
#include <vector>

namespace install {

// The program: `arguments` without the program's name. "--answers FILE"
// runs one installation from an answers file, without the screen
// (unattended_installation.h). Returns only when the display cannot be
// started or the answers file is refused; every other end leaves through
// finishInstallation or abortInstallation.
int runInstaller(std::vector<std::string> arguments);

// "-b&w", "-d3.5" and "-d5.25" in any case, examined from the last to the
// first (so of two disk options the one nearer the start wins); others are
// ignored.
void applyOptions(const std::vector<std::string>& arguments);

void showStartScreen();

}  // namespace install
