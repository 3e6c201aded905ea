// The optional packages: the menu that offers them one after another, the
// common package flow, and installation type 4 for a product already
// installed.
#pragma once

namespace install {

// Installation type 4: locates the installed product, then the menu.
[[noreturn]] void optionalSoftwareInstallation();
// The menu loop; ends the program with status 0 after Exit.
[[noreturn]] void runOptionalSoftwareMenu();
// Shows the menu and returns the accepted choice, '1' to '7'.
char chooseOptionalPackage();
// The common flow of packages 1, 2, 4, 5 and 6.
void installPackage(int package);

}  // namespace install
