/*
 * Picks the sort-order file of a country group and copies it from the root of the source drive to
 * the target drive under one fixed name.
 */
#include "install/services/sort_order_install.h"

#include <string>

#include "install/flows/sort_order_stamp.h"
#include "install/services/answer_side.h"
#include "install/services/file_copy.h"
#include "install/services/install_paths.h"

namespace install {

std::string_view sortOrderFileOf(int group) {
  switch (group) {
    case 1:
      return "KAVRO.SOR";
    case 4:
      return "TOSKEVA.SOR";
    case 5:
      return "BRUVEL.SOR";
    default:
      return "OSTA.SOR";
  }
}

void installSortOrder(char toDrive, char fromDrive, int group) {
  std::string target = drivePath(toDrive, "TANGRIM.SOR");
  std::string source = drivePathPair(fromDrive, "\\", sortOrderFileOf(group));
  reportStep("sort order " + std::string(sortOrderFileOf(group)) + " as TANGRIM.SOR");
  // Comes before the copy, so that a file without a proper head ends the run before the target is
  // written.
  readSortOrderName(source);
  copyFile(target, source);
}

}  // namespace install
