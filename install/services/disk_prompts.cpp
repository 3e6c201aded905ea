#include "install/services/disk_prompts.h"

#include <cstdio>

#include "install/services/answer_side.h"
#include "install/services/installer_exit.h"
#include "install/services/prompts.h"
#include "install/services/screen_layouts.h"
#include "install/services/status_line.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_path.h"
#include "platform/text/ascii.h"

namespace install {
namespace {

std::string requestText(const char* format, std::string_view diskLabel, char drive) {
  char text[160];
  std::snprintf(text, sizeof text, format, static_cast<int>(diskLabel.size()), diskLabel.data(), drive);
  return text;
}

// A run that a file answers has nobody to change the disk: the drive's own
// disks are all there are, and one that none of them holds ends the run
// with the request's text.
void takeDiskFromDrive(const std::string& request, bool again, char drive, const std::string& marker) {
  if (again || !platform::insertDiskHolding(drive - 'A', marker)) abortInstallation(request);
}

// One showing of the request; `again` adds the wrong-disk message. When
// the drive's disks are a list (images, directories), the key "inserts"
// the one that holds the marker; a drive of a host directory has its disk
// changed outside.
void askForDisk(const std::string& request, bool again, char drive, const std::string& marker) {
  if (answeringFromFile()) return takeDiskFromDrive(request, again, drive, marker);
  showBusyBox(request, false, false);
  showHint(HintKind::EnterOrEsc);
  if (again) {
    char message[40];
    std::snprintf(message, sizeof message, "Incorrect disk in drive %c", drive);
    showError(message);
  }
  waitForKey(WaitMode::EnterOrEsc);
  platform::insertDiskHolding(drive - 'A', marker);
}

}  // namespace

std::string markerPath(std::string_view directory, std::string_view markerFile, char drive) {
  std::string path = std::string(1, platform::asciiUpper(drive)) + ":" + std::string(directory) + std::string(markerFile);
  if (markerFile.empty() && !directory.empty()) path.pop_back();
  return path;
}

void waitForDisk(std::string_view directory, std::string_view markerFile, std::string_view diskLabel,
                 char drive) {
  drive = platform::asciiUpper(drive);
  platform::rereadChangedImages(drive - 'A');
  std::string marker = markerPath(directory, markerFile, drive);
  std::string request = requestText(" Please insert %.*s into drive %c ", diskLabel, drive);
  for (bool again = false; !platform::fileExists(marker); again = true) askForDisk(request, again, drive, marker);
}

void promptForDisk(std::string_view directory, std::string_view markerFile, std::string_view diskLabel,
                   char drive) {
  drive = platform::asciiUpper(drive);
  platform::rereadChangedImages(drive - 'A');
  std::string marker = markerPath(directory, markerFile, drive);
  std::string request = requestText(" Please insert %.*s in drive %c ", diskLabel, drive);
  askForDisk(request, false, drive, marker);
  while (!platform::fileExists(marker)) askForDisk(request, true, drive, marker);
}

}  // namespace install
