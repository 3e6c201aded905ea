#include "install/services/path_entry.h"

#include <cerrno>

#include "install/services/attributes.h"
#include "install/services/direct_output.h"
#include "install/services/directory_lock.h"
#include "install/services/field_editor.h"
#include "install/services/installer_exit.h"
#include "install/services/location.h"
#include "install/services/path_checks.h"
#include "install/services/screen_buffer.h"
#include "install/services/screen_layouts.h"
#include "install/services/status_line.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"

namespace install {
namespace {

constexpr int kBoxTop = 9, kBoxBottom = 15, kPromptRow = 11, kBandRow = 13;
constexpr int kBandWidth = 48;
constexpr int kDirectoryWidth = 45;  // the band after the fixed "C:\"
constexpr std::string_view kFirstDirectory = "TGRM35";

bool firstDirectory = true;

void removeOneTrailingBackslash(std::string& text) {
  if (!text.empty() && text.back() == '\\') text.pop_back();
}

// A directory that is there; a drive's root counts as missing, as a search
// for it finds nothing.
bool directoryPresent(std::string_view dosPath) {
  bool isRoot = !dosPath.empty() && (dosPath.back() == '\\' || dosPath.back() == ':');
  if (isRoot) {
    errno = ENOENT;
    return false;
  }
  if (platform::isDirectory(dosPath)) return true;
  if (platform::fileExists(dosPath)) errno = ENOTDIR;
  return false;
}

[[noreturn]] void cannotAccess(std::string_view path) { abortOnFailedCall("Cannot access directory %s ", path); }

// Creates the directory when it is missing, then enters it and holds it
// for this installation; fatal when any of it fails.
void createAndEnter(const std::string& path) {
  if (!directoryPresent(path) && !platform::makeDirectory(path)) cannotAccess(path);
  if (!platform::changeDirectory(path)) cannotAccess(path);
  holdInstallDirectory(path);
}

std::string drivePrefix(char drive) { return std::string(1, drive) + ":\\"; }

// Shows `text` at the band with the cursor after it; the field it starts.
FieldEditor startField(AnswerPosition band, std::string_view text, int firstColumn) {
  moveTo(band.column, band.row);
  writeDirect(text);
  int cursor = band.column + static_cast<int>(text.size());
  moveTo(cursor, band.row);
  return {band.row, firstColumn, band.column + kBandWidth - 1, cursor};
}

bool acceptProductDirectory(bool create) {
  if (!isValidDirectoryPath(directoryName)) return false;
  installPath = drivePrefix(destinationDrive) + directoryName;
  if (create) return enterInstallDirectory();
  if (directoryPresent(installPath)) return true;
  return showError(" Directory does not exist, please reenter ");
}

bool acceptPackagePath(const std::string& path) {
  if (path.size() < 2 || path[1] != ':') return showError(" Missing drive specification ");
  if (!isDriveLetter(path[0]) || !isValidDirectoryPath(path)) return false;
  installPath = path;
  destinationDrive = path[0];
  int drive = destinationDrive - 'A';
  if (drive + 1 > platform::logicalDriveCount()) return showError(" Drive does not exist, please reenter ");
  platform::setCurrentDrive(drive);
  return enterInstallDirectory();
}

}  // namespace

AnswerPosition drawPathPromptBox(std::string_view prompt) {
  BoxColumns box = composeQuestionBox(prompt, kBoxTop, kBoxBottom, kPromptRow, kBlue, kLightGrey);
  setDrawColor(0, kLightGrey, kBlue);
  repeatCell(' ', kBandWidth, box.left + 3, kBandRow);
  showComposedScreen();
  return {box.left + 3, kBandRow};
}

void resetFirstDirectory() { firstDirectory = true; }

void askProductDirectory(std::string_view prompt, bool create) {
  AnswerPosition band = drawPathPromptBox(prompt);
  showHint(HintKind::EnterOrEsc);
  setTextColor(kStatus);
  std::string shown = drivePrefix(destinationDrive) + (firstDirectory ? std::string(kFirstDirectory) : directoryName);
  firstDirectory = false;
  FieldEditor field = startField(band, shown, band.column + 3);
  for (;;) {
    editField(field);
    saveCursor();
    directoryName = readFieldText(band.column + 3, band.row, kDirectoryWidth);
    removeOneTrailingBackslash(directoryName);
    bool accepted = acceptProductDirectory(create);
    restoreCursor();
    if (accepted) return;
  }
}

void askPackagePath(std::string& path, std::string_view packageName) {
  std::string prompt = " Please enter the path in which to install " + std::string(packageName) + " :";
  AnswerPosition band = drawPathPromptBox(prompt);
  showHint(HintKind::EnterOrEsc);
  setTextColor(kStatus);
  FieldEditor field = startField(band, path, band.column);
  for (;;) {
    editField(field);
    saveCursor();
    path = readFieldText(band.column, band.row, kBandWidth);
    removeOneTrailingBackslash(path);
    bool accepted = acceptPackagePath(path);
    restoreCursor();
    if (accepted) {
      path = installPath;
      return;
    }
  }
}

bool enterInstallDirectory() {
  if (installPath.find('\\') == std::string::npos && installPath.size() >= 2) {
    installPath = drivePrefix(installPath[0]) + installPath.substr(2);
  }
  std::size_t last = installPath.rfind('\\');
  if (last == 2) {
    createAndEnter(installPath);
    return true;
  }
  std::string parent = installPath.substr(0, last);
  if (!directoryPresent(parent)) return showError(platform::lastErrorText());
  if (!platform::changeDirectory(parent)) cannotAccess(parent);
  createAndEnter(installPath);
  return true;
}

}  // namespace install
