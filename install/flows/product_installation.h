// Installation types 1 and 2: the product from its distribution disks onto
// a hard disk or a network drive, then the optional-software menu.
#pragma once

#include <string_view>

namespace install {

[[noreturn]] void hardDiskInstallation();
[[noreturn]] void networkInstallation();

// The sequence both share, from the drive questions to the country
// settings; `countryMenuTitle` is the country-group menu's title. Every
// service it calls completes or ends the program itself.
void installProduct(std::string_view countryMenuTitle, bool network);
void installSystemFiles(int countryGroup);
void installFirstProgramDisk(bool network);

}  // namespace install
