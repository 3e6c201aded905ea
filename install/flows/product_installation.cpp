/*
 * Runs both installation types through installProduct, which each entry point calls with its own
 * title and network flag. The drive and directory answers go into shared location variables that
 * the later steps read, so askLocations has to come first. The program disks are then copied one
 * by one, their contents are unpacked together, and the chosen country group is applied.
 * Afterwards the product path is recorded for the optional packages, and control passes to the
 * menu for good.
 */
#include "install/flows/product_installation.h"

#include <array>
#include <optional>
#include <string>

#include "install/flows/country_groups.h"
#include "install/flows/distribution_disks.h"
#include "install/flows/install_config.h"
#include "install/flows/installation_menu.h"
#include "install/flows/optional_packages.h"
#include "install/services/config_sys.h"
#include "install/services/direct_output.h"
#include "install/services/disk_prompts.h"
#include "install/services/drive_entry.h"
#include "install/services/file_copy.h"
#include "install/services/free_space.h"
#include "install/services/install_paths.h"
#include "install/services/installer_exit.h"
#include "install/services/location.h"
#include "install/services/path_entry.h"
#include "install/services/product_checksums.h"
#include "install/services/product_config.h"
#include "install/services/sort_order_install.h"
#include "install/services/unpacking.h"

namespace install {
namespace {

constexpr std::array<std::string_view, 2> kSystemMembers = {"TANGRIM.CFG", "TANGRIMK.EXE"};
constexpr std::array<std::string_view, 2> kLateNews = {"NOTELY", "NOTELY.COM"};

void askLocations() {
  askSourceAndDestinationDrives("Please enter the SOURCE drive : ", "Please enter the DESTINATION drive : ");
  selectDriveOrAbort(destinationDrive, "Drive Error ");
  askProductDirectory(" Please enter the directory in which to install TANGRIM : ", true);
}

// Sets the state a finished product installation leaves for the menu.
void productInPlace() {
  // installPath is used again for a package's own directory, so the product's path is kept
  // separately; Scriptwright takes TANGRIM.SOR from it.
  productDirectory = installPath;
  productInstalled = true;
}

}  // namespace

void installSystemFiles(int countryGroup) {
  waitForDisk("", "install.exe", diskLabel(Disk::First), sourceDrive);
  std::string destination = drivePath(destinationDrive, "");
  std::string archive = drivePath(sourceDrive, "\\SYS.ZIP");
  for (std::string_view member : kSystemMembers) unpackMember(archive, member, destination);
  copyFileList(kLateNews, "\\");
  installSortOrder(destinationDrive, sourceDrive, countryGroup);
}

void installFirstProgramDisk(bool network) {
  waitForDisk("\\BRAXEL1\\", "", diskLabel(Disk::Braxel1), sourceDrive);
  if (!network) clearScreen();
  copyDiskDirectory("\\BRAXEL1\\");
  // The network run clears the screen after the copy instead of before it, and turns the cursor
  // on.
  if (network) {
    clearScreen();
    cursorOn();
  }
}

void installProduct(std::string_view countryMenuTitle, bool network) {
  askLocations();
  checkFreeSpace();
  waitForDisk("", "unzip.exe", diskLabel(Disk::First), sourceDrive);
  stageUnpacker();
  // Read while the first disk, just asked for, is in the source drive. An empty result skips the
  // final check and is no error.
  std::optional<ProductChecksums> sums = readProductChecksums(sourceDrive);
  // Asked before the system files are installed, because the sort order depends on the group; the
  // same answer is applied again after unpacking.
  int group = chooseCountryGroup(countryMenuTitle);
  installSystemFiles(group);
  installFirstProgramDisk(network);
  copyFromDisk("\\BRAXEL2\\", "", diskLabel(Disk::Braxel2));
  copyFromDisk("\\BRAXEL3\\", "", diskLabel(Disk::Braxel3));
  copyFromDisk("\\GELVAN\\", "", diskLabel(Disk::Gelvan));
  unpackAll(rootedPath(destinationDrive, directoryName));
  applyCountryGroup(destinationDrive, group);
  if (sums) checkInstalledFiles(*sums, rootedPath(destinationDrive, directoryName));
}

void hardDiskInstallation() {
  setTaskName("Hard Disk installation");
  installProduct(" TANGRIM INSTALLATION ", false);
  productInPlace();
  updateConfigSys('c');
  // Must not return: the function is declared [[noreturn]], and running off its end would be
  // undefined behavior.
  runOptionalSoftwareMenu();
}

void networkInstallation() {
  setTaskName("Network installation");
  installProduct(" TANGRIM NETWORK INSTALLATION ", true);
  productInPlace();
  runOptionalSoftwareMenu();
}

}  // namespace install
