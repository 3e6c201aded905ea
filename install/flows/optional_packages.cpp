/*
 * Offers six add-on packages from a menu and installs the chosen ones, one after another, into
 * directories the user names. A fixed table supplies the texts and directories for the common
 * flow, which asks for a path, waits for the disk, copies, unpacks and, where the package has
 * tables, stamps them; package 3 branches off to its own flow. The steps share global state:
 * installPath and destinationDrive change with each package, while productDirectory is the base
 * they return to and must be set before the menu starts. The menu ends the program itself, so
 * nothing placed after a call to it runs.
 */
#include "install/flows/optional_packages.h"

#include <array>
#include <optional>
#include <string>

#include "install/flows/closing_screen.h"
#include "install/flows/distribution_disks.h"
#include "install/flows/install_config.h"
#include "install/flows/installation_menu.h"
#include "install/flows/scriptwright.h"
#include "install/flows/table_stamping.h"
#include "install/services/answer_side.h"
#include "install/services/attributes.h"
#include "install/services/direct_output.h"
#include "install/services/directory_lock.h"
#include "install/services/disk_prompts.h"
#include "install/services/drive_entry.h"
#include "install/services/file_copy.h"
#include "install/services/install_paths.h"
#include "install/services/installer_exit.h"
#include "install/services/location.h"
#include "install/services/path_entry.h"
#include "install/services/prompts.h"
#include "install/services/screen_buffer.h"
#include "install/services/screen_layouts.h"
#include "install/services/screen_session.h"
#include "install/services/source_file.h"
#include "install/services/unpacking.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_path.h"
#include "platform/text/ascii.h"

namespace install {
namespace {

// One row of the package table.
struct Package {
  std::string_view name;  // as the menu and an answers file name it
  // Goes to setTaskName, and the cancellation message is built on it, as in "Orvanel installation
  // canceled".
  std::string_view taskName;
  std::string_view defaultDirectory;  // below the product directory
  std::string_view shownName;         // in the path question
  std::string_view diskDirectory;
  Disk disk;
  // Without a value installPackage skips the stamping step, as for Veilard and Tessary.
  std::optional<std::string_view> stampingTitle;  // packages with tables
  std::string_view completion;
};

// Packages 1 to 6 (3 has a flow of its own: its row only names it).
constexpr int kPackageCount = 6;
// The number counts from 1 and is not checked, so callers must keep to 1 to 6. The 0 that
// packageNumberNamed gives for an unknown name would index before the array. The table is static,
// so a returned reference stays valid through a whole installation.
const Package& package(int number) {
  static const std::array<Package, kPackageCount> kPackages{{
      {"Orvanel", "Orvanel installation", "KELPIN", "Orvanel", "\\TRESKA\\", Disk::First, " Updating Orvanel   ",
       " Orvanel installation completed "},
      {"Brisquet", "Brisquet installation", "BRISQET", "BRISQET", "\\BRISQET\\", Disk::First, " Updating Orvanel   ",
       " Brisquet installation completed "},
      {"Scriptwright", "Scriptwright installation", "SWRIT", "SWRIT", "\\SWRIT1\\", Disk::Scriptwright1, " Updating Video Tables   ",
       " Tangrim Scriptwright installation completed "},
      {"Veilard", "Veilard installation", "VEILARD", "VEILARD", "\\VEILARD\\", Disk::Formsmith, std::nullopt,
       " Veilard installation completed "},
      {"Formsmith", "Formsmith installation", "SMITHRY", "SMITHRY", "\\SMITHRY\\", Disk::Formsmith, " Updating Formsmith Tables   ",
       " Formsmith installation completed "},
      {"Tessary", "Tessary installation", "UTIL", "Tessary", "\\UTIL\\", Disk::First, std::nullopt,
       " Tessary installation completed "},
  }};
  return kPackages[number - 1];
}

// Choice n stands on row 5 + 2n with its description one row below: choice 3 is on rows 11 and 12,
// Exit (7) on 19 and 20. These texts are separate from the package table, so a renamed package has
// to be changed in both.
constexpr std::array<Label, 26> kLabels{{
    {3, 4, kLightGrey, kBlue, "Please specify the optional software you wish to install. "},
    {5, 2, kBlack, kLightGrey, " Choice "},
    {5, 11, kBlack, kLightGrey, " Description "},
    {7, 4, kLightGrey, kBlue, "1)"},
    {7, 11, kBlack, kLightGrey, " Orvanel "},
    {8, 15, kLightGrey, kBlue, "Orvanel Installation"},
    {9, 4, kLightGrey, kBlue, "2)"},
    {9, 11, kBlack, kLightGrey, " Brisquet "},
    {10, 15, kLightGrey, kBlue, "Brisquet Installation"},
    {11, 4, kLightGrey, kBlue, "3)"},
    {11, 11, kBlack, kLightGrey, " SWRIT "},
    {12, 15, kLightGrey, kBlue, "Tangrim Scriptwright Installation"},
    {13, 4, kLightGrey, kBlue, "4)"},
    {13, 11, kBlack, kLightGrey, " Veilard "},
    {14, 15, kLightGrey, kBlue, "Tangrim Veilmaker Installation"},
    {15, 4, kLightGrey, kBlue, "5)"},
    {15, 11, kBlack, kLightGrey, " Formsmith "},
    {16, 15, kLightGrey, kBlue, "Formsmith Installation"},
    {17, 4, kLightGrey, kBlue, "6)"},
    {17, 11, kBlack, kLightGrey, " Tessary"},
    {18, 15, kLightGrey, kBlue, "Tessary Installation"},
    {19, 4, kLightGrey, kBlue, "7)"},
    {19, 11, kBlack, kLightGrey, " Exit "},
    {20, 15, kLightGrey, kBlue, "End installation session "},
    {22, 4, kBlack, kLightGrey, " "},
    {22, 10, kLightGrey, kBlue, "<--- Your Choice"},
}};

// Asks for the package's path until its directory is created and entered.
std::string askPackageDirectory(int number) {
  // Set once, outside the loop, so a repeated question starts from the last answer and not from
  // the default again.
  std::string path = offeredPackagePath(number, productDirectory);
  for (;;) {
    askPackagePath(path, package(number).shownName);
    // The globals must be set before enterInstallDirectory, which takes no arguments. The first
    // character of the path is taken as the drive letter.
    installPath = path;
    destinationDrive = path[0];
    selectDriveOrAbort(destinationDrive, "Illegal drive");
    if (enterInstallDirectory()) return path;
  }
}

void returnToProductDirectory() { platform::changeDirectory(productDirectory); }

}  // namespace

int packageNumberNamed(std::string_view name) {
  // The menu labels package 3 SWRIT, but its table name is Scriptwright, so the loop below would
  // not find the short form.
  if (platform::equalsInAnyCase(name, "SWRIT")) return kScriptwright;
  for (int number = 1; number <= kPackageCount; ++number)
    if (platform::sameInAnyCase(name, package(number).name)) return number;
  return 0;
}

std::string_view packageName(int number) { return package(number).name; }

std::string offeredPackagePath(int number, std::string_view productDirectory) {
  return std::string(productDirectory) + "\\" + std::string(package(number).defaultDirectory);
}

void checkProductSortOrder(std::string_view productDirectory) {
  std::string sortOrder = std::string(productDirectory) + "\\TANGRIM.SOR";
  int fd = openSourceFile(sortOrder);
  if (fd < 0) abortOnFailedCall("Cannot open file %s ", sortOrder);
  // Being able to open the file is the whole check; its contents are not read here.
  platform::closeFile(fd);
}

char chooseOptionalPackage() {
  showMenuScreen("Optional Software Installation", {lowerFrame(), kLowerFrameTitleRow, kLabels});
  showHint(HintKind::EnterToContinue);
  // Column first, then row: this is the blank input field that kLabels places at row 22, column 4.
  moveTo(4, 22);
  return readChoice(Question::OptionalPackage, kHighestPackageChoice);
}

void installPackage(int number) {
  const Package& row = package(number);
  clearScreen();
  clearScreenBuffer();
  // Set before the path question, so that an installation canceled from there on names this
  // package.
  setTaskName(row.taskName);
  std::string path = askPackageDirectory(number);
  waitForDisk(row.diskDirectory, "", diskLabel(row.disk), sourceDrive);
  // A path typed as C:ORV depends on the current directory of the drive; as C:\ORV it means the
  // same place for the unpacking and stamping below.
  path = rootedPath(destinationDrive, path);
  copyDiskDirectory(row.diskDirectory);
  unpackAll(path);
  if (row.stampingTitle) stampPackageTables(path, productDirectory, *row.stampingTitle);
  showBusyBox(row.completion, false, false);
  reportStep(std::string(row.name) + " installed in " + installPath);
  showHint(HintKind::EnterToContinue);
  waitForKey(WaitMode::EnterOnly);
}

void runOptionalSoftwareMenu() {
  for (char choice = chooseOptionalPackage(); choice != kExitChoice; choice = chooseOptionalPackage()) {
    // Exit has already ended the loop, so '1' to '6' become 1 to 6, all valid table numbers.
    int number = choice - '0';
    if (number == kScriptwright) {
      installScriptwright();
    } else {
      installPackage(number);
    }
    // Each package flow leaves its own directory current, so the next round starts again from the
    // product's.
    returnToProductDirectory();
  }
  if (productInstalled) showClosingScreen(productDirectory);
  // The unpacker stays in place for all rounds of the menu and has to go before
  // finishInstallation, which does not return.
  removeStagedUnpacker();
  finishInstallation(0);
}

void optionalSoftwareInstallation() {
  askSourceAndDestinationDrives(" Please enter the SOURCE drive : ",
                                " Please enter the drive on which TANGRIM has been installed : ");
  askProductDirectory(" Please enter the directory in which TANGRIM has been installed : ", false);
  holdInstallDirectory(installPath);
  waitForDisk("", "unzip.exe", diskLabel(Disk::First), sourceDrive);
  stageUnpacker();
  checkProductSortOrder(installPath);
  // Saved before the menu runs, because askPackageDirectory overwrites installPath with each
  // package's path.
  productDirectory = installPath;
  runOptionalSoftwareMenu();
}

}  // namespace install
