// The optional packages: the menu that offers them one after another, the
// common package flow, and installation type 4 for a product already
// installed.
#pragma once

#include <string>
#include <string_view>

namespace install {

// Installation type 4: locates the installed product, then the menu.
[[noreturn]] void optionalSoftwareInstallation();
// The menu loop; ends the program with status 0 after Exit.
[[noreturn]] void runOptionalSoftwareMenu();
// Shows the menu and returns the accepted choice, '1' to '7'.
char chooseOptionalPackage();
// The common flow of packages 1, 2, 4, 5 and 6.
void installPackage(int package);

inline constexpr int kScriptwright = 3;
inline constexpr char kExitChoice = '7';  // the menu's Exit
inline constexpr int kHighestPackageChoice = 7;
// The menu number of the package a name names (Orvanel, Brisquet,
// Scriptwright or SWRIT, Veilard, Formsmith, Tessary, in any case); 0 for
// none.
int packageNumberNamed(std::string_view name);
std::string_view packageName(int number);
// The path the package's question offers: its default directory below
// the product directory.
std::string offeredPackagePath(int number, std::string_view productDirectory);
// The installed product's sort-order file must be there to be opened, as
// every package's stamping reads it; otherwise the installation ends with
// "Cannot open file %s ".
void checkProductSortOrder(std::string_view productDirectory);

}  // namespace install
