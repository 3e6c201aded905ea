/*
 * Asks for a drive, has the user insert the add-on's disk, and then replaces this program with the
 * installer found there.
 */
#include "install/flows/ferrova_handover.h"

#include <optional>
#include <string>

#include "install/services/disk_prompts.h"
#include "install/services/display.h"
#include "install/services/drive_entry.h"
#include "install/services/screen_layouts.h"
#include "install/services/screen_session.h"
#include "platform/files/dos_path.h"
#include "platform/process/process.h"

namespace install {
namespace {

constexpr std::string_view kProgramName = "brovalt.exe";

// The program's path (a host path, as every started program gets) is its
// only argument, argument 0.
void startInPlaceOfInstaller(const std::string& dosPath) {
  // A path that has no host form ends the attempt here, while the display is still open.
  std::optional<std::string> program = platform::hostPath(dosPath);
  if (!program) return;
  // The display is closed first, since after a successful start no code of this program runs to do
  // it.
  closeDisplay();
  platform::startInPlace({*program, {}, platform::currentHostDirectory().value_or("")});
}

}  // namespace

void launchFerrovaInstaller() {
  pickDefaultDrive(true);
  char drive = askDrive("Please select the drive to install FERROVA from: ", true);
  // Drive 'A' gives "A:\brovalt.exe"; the disk request below looks for the same file name.
  std::string path = std::string(1, drive) + ":\\" + std::string(kProgramName);
  promptForDisk("", kProgramName, "Ferrova Installation Disk", drive);
  restoreDisplay();
  showBusyBox(" Loading Ferrova Install   ", true, true);
  startInPlaceOfInstaller(path);
}

}  // namespace install
