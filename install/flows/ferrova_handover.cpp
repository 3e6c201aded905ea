#include "install/flows/ferrova_handover.h"

#include <optional>
#include <string>

#include "install/services/disk_prompts.h"
#include "install/services/display.h"
#include "install/services/drive_entry.h"
#include "install/services/screen_layouts.h"
#include "install/services/screen_session.h"
#include "platform/dos_path.h"
#include "platform/process.h"

namespace install {
namespace {

constexpr std::string_view kProgramName = "brovalt.exe";

// The host directory of the current drive's current directory, where a
// started program must run to see the same current directory.
std::string currentHostDirectory() {
  int drive = platform::currentDrive();
  std::string dosPath = std::string(1, static_cast<char>('A' + drive)) + ":" + platform::currentDirectory(drive);
  return platform::hostPath(dosPath).value_or("");
}

// The program's path (a host path, as every started program gets) is its
// only argument, argument 0.
void startInPlaceOfInstaller(const std::string& dosPath) {
  std::optional<std::string> program = platform::hostPath(dosPath);
  if (!program) return;
  closeDisplay();
  platform::startInPlace({*program, {}, currentHostDirectory()});
}

}  // namespace

void launchFerrovaInstaller() {
  pickDefaultDrive(true);
  char drive = askDrive("Please select the drive to install FERROVA from: ", true);
  std::string path = std::string(1, drive) + ":\\" + std::string(kProgramName);
  promptForDisk("", kProgramName, "Ferrova Installation Disk", drive);
  restoreDisplay();
  showBusyBox(" Loading Ferrova Install   ", true, true);
  startInPlaceOfInstaller(path);
}

}  // namespace install
