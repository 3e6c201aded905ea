// The distribution disks as the installer expects them: which disk holds
// what, and the label each disk set prints on it (what a disk request asks
// for).
#pragma once

#include <string_view>

namespace install {

enum class Disk {
  First,        // unzip.exe, install.exe, install.cfg, \SYS.ZIP, NOTELY, the sort orders, \TRESKA\, \BRISQET\, \UTIL\ .
  Braxel1,      // \BRAXEL1\ .
  Braxel2,      // \BRAXEL2\ .
  Braxel3,      // \BRAXEL3\ .
  Gelvan,       // \GELVAN\ .
  Formsmith,    // \SMITHRY\, \VEILARD\ .
  Scriptwright1,  // \SWRIT1\ and \VIDEO\ .
  Scriptwright2,  // \SWRIT2\ .
  Scriptwright3,  // \SWRIT3\ .
};

// The disk's label in the set in use: the 3.5-inch labels when diskSet is 3,
// the 5.25-inch ones otherwise.
std::string_view diskLabel(Disk disk);

}  // namespace install
