/*
 * Installs the package around the destination drive's current directory: a path such as
 * "C:SWRIT.SOR" names no directory, so the package directory has to be current wherever one is
 * used. After the path question and the space check, the product's sort order is copied and read,
 * the three disks follow, and the package is unpacked at the end. The video tables are finished
 * before the second disk is asked for, in a directory of their own.
 */
#include "install/flows/scriptwright.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "install/flows/distribution_disks.h"
#include "install/flows/installation_menu.h"
#include "install/flows/optional_packages.h"
#include "install/flows/sort_order_stamp.h"
#include "install/flows/table_stamping.h"
#include "install/services/answer_side.h"
#include "install/services/direct_output.h"
#include "install/services/disk_prompts.h"
#include "install/services/file_copy.h"
#include "install/services/free_space.h"
#include "install/services/installer_exit.h"
#include "install/services/location.h"
#include "install/services/path_entry.h"
#include "install/services/prompts.h"
#include "install/services/screen_layouts.h"
#include "install/services/unpacking.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_path.h"

namespace install {
namespace {

constexpr std::size_t kRememberedDirectoryLimit = 128;

// The current directory of the current drive, as a DOS path with drive.
std::string currentDosDirectory() {
  int drive = platform::currentDrive();
  // Drive numbers count from 0 for A, so drive 2 gives "C:".
  std::string path = std::string(1, static_cast<char>('A' + drive)) + ":" + platform::currentDirectory(drive);
  return path.substr(0, kRememberedDirectoryLimit);
}

// The "video" tables: copied and unpacked into a sub-directory, stamped,
// and the package directory current again.
void installVideoTables() {
  std::string remembered = currentDosDirectory();
  if (!platform::isDirectory("video") && !platform::makeDirectory("video"))
    abortOnFailedCall("Cannot access directory %s ", installPath + "\\\\VIDEO\\");
  if (!platform::changeDirectory("video")) abortOnFailedCall("Cannot access directory %s ", installPath + "\\\\VIDEO\\");
  copyDiskDirectory("\\VIDEO\\");
  // A drive without a path means its current directory, which is "video" at this point.
  unpackAll(std::string{destinationDrive, ':'});
  std::string video = remembered + "\\video";
  // Needs the unpacked tables in place. The call appends a backslash to `video` itself, so the
  // variable has to be modifiable.
  stampPackageTables(video, productDirectory, " Updating Video Tables   ");
  platform::changeDirectory(remembered);
}

}  // namespace

void checkScriptwrightSpace(std::string_view directory, char drive) {
  std::string program = std::string(directory) + "\\SWRIT.EXE";
  // A program already there skips the space check; a directory that happens to bear its name does
  // not count.
  if (platform::fileExists(program) && !platform::isDirectory(program)) return;
  // Holds the free bytes only when space is short, so an empty result means there is room.
  std::optional<std::uint64_t> free = spaceShortOn(drive);
  if (!free) return;
  // The fixed text takes 59 characters and two 64-bit numbers at most 20 each, so 100 bytes with
  // the terminator fit.
  char message[112];
  std::snprintf(message, sizeof message, "Swrit requires %" PRId64 " bytes. There are currently only %" PRIu64 " bytes free",
                kSpaceRequired, *free);
  abortInstallation(std::string_view(message));
}

void installScriptwright() {
  setTaskName("Scriptwright installation");
  clearScreen();
  std::string path = offeredPackagePath(kScriptwright, productDirectory);
  askPackagePath(path, "SWRIT");
  checkScriptwrightSpace(installPath, destinationDrive);
  waitForDisk("\\SWRIT1\\", "", diskLabel(Disk::Scriptwright1), sourceDrive);
  std::string sortOrder = productDirectory + "\\TANGRIM.SOR";
  copyFile(std::string{destinationDrive, ':'} + "SWRIT.SOR", sortOrder);
  // The returned stamp is not needed here. A file without a proper head ends the installation now,
  // before the package disks are copied.
  readSortOrderName(sortOrder);
  waitForDisk("\\SWRIT1\\", "", diskLabel(Disk::Scriptwright1), sourceDrive);
  copyDiskDirectory("\\SWRIT1\\");
  installVideoTables();
  copyFromDisk("\\SWRIT2\\", "", diskLabel(Disk::Scriptwright2));
  copyFromDisk("\\SWRIT3\\", "", diskLabel(Disk::Scriptwright3));
  unpackAll(std::string{destinationDrive, ':'});
  showBusyBox(" Tangrim Scriptwright installation completed ", false, false);
  reportStep("Scriptwright installed in " + installPath);
  showHint(HintKind::EnterToContinue);
  waitForKey(WaitMode::EnterOnly);
}

}  // namespace install
