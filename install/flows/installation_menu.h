// The installation-type menu and the dispatch to the chosen installation.
#pragma once

#include <string>

namespace install {

// Set by the product installations once the product is in place.
inline bool productInstalled = false;
// The installed product's full path (drive, colon, backslash, directory),
// which every package flow starts from.
inline std::string productDirectory;

// The menu's choices that install something.
inline constexpr char kHardDiskChoice = '1', kNetworkChoice = '2', kFerrovaChoice = '3', kOptionalSoftwareChoice = '4';
inline constexpr int kHighestInstallationType = 5;  // Quit

// Shows the menu and returns the accepted choice, '1' to '5'.
char chooseInstallationType();
// Records the start directory, runs the chosen installation type and ends
// the program with status 0.
[[noreturn]] void runInstallationTypeMenu();

}  // namespace install
