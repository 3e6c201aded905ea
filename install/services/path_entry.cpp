#include "install/services/path_entry.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>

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
#include "platform/files/dos_file.h"
#include "platform/files/dos_path.h"
#include "platform/text/ascii.h"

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

bool isDriveRoot(std::string_view dosPath) {
  return !dosPath.empty() && (dosPath.back() == '\\' || dosPath.back() == ':');
}

// A directory that is there; a drive's root counts as missing, as a search
// for it finds nothing.
bool directoryPresent(std::string_view dosPath) {
  if (isDriveRoot(dosPath)) {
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

// A path typed as C:NAME is C:\NAME.
std::string withRootBackslash(const std::string& path) {
  if (path.find('\\') != std::string::npos || path.size() < 2) return path;
  return drivePrefix(path[0]) + path.substr(2);
}

// Whether the parent of a directory that enterInstallDirectory makes is
// there, or is among `madeBefore` (made earlier in the run); false with the
// system's description shown. One straight below the root needs nothing.
bool parentPresent(const std::string& path, std::span<const std::string> madeBefore) {
  std::size_t last = path.rfind('\\');
  if (last == 2 || last == std::string::npos) return true;
  std::string parent = path.substr(0, last);
  if (directoryPresent(parent)) return true;
  std::string reason = platform::lastErrorText();
  if (std::find(madeBefore.begin(), madeBefore.end(), parent) != madeBefore.end()) return true;
  return showError(reason);
}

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

// The checks of a package path before anything is made: a drive
// specification, a drive letter, the name pieces, the drive's existence.
bool packagePathPasses(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return showError(" Missing drive specification ");
  if (!isDriveLetter(path[0]) || !isValidDirectoryPath(path)) return false;
  if (path[0] - 'A' + 1 > platform::logicalDriveCount()) return showError(" Drive does not exist, please reenter ");
  return true;
}

bool acceptPackagePath(const std::string& path) {
  if (!packagePathPasses(path)) return false;
  installPath = path;
  destinationDrive = path[0];
  platform::setCurrentDrive(destinationDrive - 'A');
  return enterInstallDirectory();
}

// A file's answer as its field reads it back (the question's own upper
// case, one trailing backslash removed); longer than the field, it is what
// no typing gives.
std::string typedIntoField(const CheckingAnswer& checking, std::string_view typed, int width) {
  if (typed.size() > static_cast<std::size_t>(width))
    checking.refuse("longer than the " + std::to_string(width) + " characters the question takes");
  std::string text = fieldTextOf(typed, width);
  removeOneTrailingBackslash(text);
  return text;
}

// A file's answer to the product-directory question as typed after the
// field's fixed "C:\": a drive in the answer (and the backslash after it)
// is no typing, and must be the destination.
std::string directoryTyped(const CheckingAnswer& checking, const Answer& answer, char drive) {
  std::string_view directory = answer.text;
  if (directory.size() >= 2 && directory[1] == ':') {
    if (platform::asciiUpper(directory[0]) != drive)
      checking.refuse("directory " + answer.text + " is not on the destination drive " + std::string(1, drive));
    directory.remove_prefix(2);
  }
  if (directory.starts_with('\\')) directory.remove_prefix(1);
  return typedIntoField(checking, directory, kDirectoryWidth);
}

// A package path as its field reads it back: the file's answer, or the
// offered path as the field shows it (which may run past the band).
std::string packagePathTyped(const CheckingAnswer& checking, const Answer& answer, std::string_view offered) {
  if (!answer.offered) return typedIntoField(checking, answer.text, kBandWidth);
  std::string path = fieldTextOf(offered, kBandWidth);
  removeOneTrailingBackslash(path);
  return path;
}

// The directory a package path's question makes; its checks, as
// enterInstallDirectory makes them, without making it.
std::string checkedNewDirectory(const CheckingAnswer& checking, const std::string& path,
                                std::span<const std::string> madeBefore) {
  std::string directory = withRootBackslash(path);
  // A drive's root is there already: making it, as the question would,
  // fails so.
  if (isDriveRoot(directory)) {
    errno = EEXIST;
    cannotAccess(directory);
  }
  if (!parentPresent(directory, madeBefore)) checking.refuse();
  return directory;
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
  if (std::optional<Answer> answer = takeAnswer(Question::ProductDirectory))
    return answeredProductDirectory(*answer, create);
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

void answeredProductDirectory(const Answer& answer, bool create) {
  CheckingAnswer checking(answer);
  firstDirectory = false;
  directoryName = directoryTyped(checking, answer, destinationDrive);
  if (!acceptProductDirectory(create)) checking.refuse();
}

void askPackagePath(std::string& path, std::string_view packageName) {
  if (std::optional<Answer> answer = takeAnswer(Question::PackagePath)) return answeredPackagePath(*answer, path);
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

void answeredPackagePath(const Answer& answer, std::string& path) {
  CheckingAnswer checking(answer);
  path = packagePathTyped(checking, answer, path);
  if (!acceptPackagePath(path)) checking.refuse();
  path = installPath;
}

std::string checkProductDirectoryAnswer(const Answer& answer, char drive, bool create) {
  CheckingAnswer checking(answer);
  std::string directory = directoryTyped(checking, answer, drive);
  if (!isValidDirectoryPath(directory)) checking.refuse();
  std::string path = drivePrefix(drive) + directory;
  if (create) return checkedNewDirectory(checking, path, {});
  if (!directoryPresent(path)) {
    showError(" Directory does not exist, please reenter ");
    checking.refuse();
  }
  return path;
}

std::string checkPackagePathAnswer(const Answer& answer, std::string_view offered,
                                   std::span<const std::string> madeBefore) {
  CheckingAnswer checking(answer);
  std::string path = packagePathTyped(checking, answer, offered);
  if (!packagePathPasses(path)) checking.refuse();
  return checkedNewDirectory(checking, path, madeBefore);
}

bool enterInstallDirectory() {
  installPath = withRootBackslash(installPath);
  if (!parentPresent(installPath, {})) return false;
  std::size_t last = installPath.rfind('\\');
  if (last != 2 && last != std::string::npos && !platform::changeDirectory(installPath.substr(0, last)))
    cannotAccess(installPath.substr(0, last));
  createAndEnter(installPath);
  return true;
}

}  // namespace install
