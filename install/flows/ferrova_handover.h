// Installation type 3: the add-on's own installer, "brovalt.exe" on its
// disk, started in place of this one.
#pragma once

namespace install {

// Asks for the drive and the disk, and starts the add-on's installer; comes
// back only when it cannot be started.
void launchFerrovaInstaller();

}  // namespace install
