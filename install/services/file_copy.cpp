#include "install/services/file_copy.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "install/services/answer_side.h"
#include "install/services/disk_prompts.h"
#include "install/services/escape_check.h"
#include "install/services/install_paths.h"
#include "install/services/installer_exit.h"
#include "install/services/location.h"
#include "install/services/screen_layouts.h"
#include "install/services/status_line.h"
#include "platform/ascii.h"
#include "platform/dos_file.h"
#include "platform/dos_find.h"
#include "platform/file_time.h"

namespace install {
namespace {

// One buffer for every copy whose bytes pass through the program, each read
// as large as it allows. A copy inside the system needs no buffer: it takes
// as much at a time as the system will.
constexpr std::size_t kCopyBufferSize = 32767;
constexpr std::size_t kSystemCopyLimit = std::size_t{1} << 30;

std::array<char, kCopyBufferSize>& copyBuffer() {
  static std::array<char, kCopyBufferSize> buffer;
  return buffer;
}

int openOrAbort(std::string_view path, platform::OpenMode mode) {
  int fd = platform::openFile(path, mode);
  if (fd < 0) abortInstallation("Cannot open file %s ", path);
  return fd;
}

bool isSpaceError(int errorNumber) { return errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG; }

// Copies inside the system; false when the rest must go through the buffer
// (the system cannot copy these files so, or a failure that the buffer's
// reads and writes will name precisely).
bool copyInsideTheSystem(int from, int to, std::string_view target) {
  for (;;) {
    long copied = platform::copyBetweenFiles(from, to, kSystemCopyLimit);
    if (copied > 0) continue;
    if (copied == 0) return true;
    if (isSpaceError(errno)) abortInstallation("Insufficient space to copy file %s ", target);
    return false;
  }
}

// The bytes of `source` onto the open target, then the source's stamp.
void transfer(std::string_view target, std::string_view source, platform::OpenMode targetMode) {
  int from = openOrAbort(source, platform::OpenMode::Read);
  int to = openOrAbort(target, targetMode);
  bool copied = copyInsideTheSystem(from, to, target);
  while (!copied) {
    long got = platform::readFile(from, copyBuffer().data(), copyBuffer().size());
    if (got < 0) abortInstallation("Cannot read file %s ", source);
    if (got == 0) break;
    if (platform::writeFile(to, copyBuffer().data(), static_cast<std::size_t>(got)) < got)
      abortInstallation("Insufficient space to copy file %s ", target);
  }
  std::optional<platform::FileTime> stamp = platform::fileTime(from);
  if (stamp) platform::setFileTime(to, *stamp);
  platform::closeFile(from);
  // A write the system held back can still fail when the file is closed.
  if (platform::closeFile(to) != 0) abortInstallation("Insufficient space to copy file %s ", target);
}

void showCopying() {
  showBusyBox(" Copying files   ", true, false);
  showHint(HintKind::EscToExit);
}

bool containsInAnyCase(std::string_view text, std::string_view capitals) {
  for (std::size_t at = 0; at + capitals.size() <= text.size(); ++at)
    if (platform::equalsInAnyCase(text.substr(at, capitals.size()), capitals)) return true;
  return false;
}

// The last character replaced by `letter`, in the case of the one before it.
std::string withLastCharacter(std::string_view name, char letter) {
  std::string joined(name);
  bool lower = joined[joined.size() - 2] >= 'a' && joined[joined.size() - 2] <= 'z';
  joined.back() = lower ? static_cast<char>(letter - 'A' + 'a') : letter;
  return joined;
}

bool isHidden(const platform::FoundFile& file) { return file.name.starts_with('.'); }

std::string joinedNames(std::span<const std::string_view> names) {
  std::string joined;
  for (std::string_view name : names) {
    if (name.empty()) break;
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

}  // namespace

void copyFile(std::string_view target, std::string_view source) {
  transfer(target, source, platform::OpenMode::Create);
}

void appendFile(std::string_view target, std::string_view source) {
  transfer(target, source, platform::OpenMode::Append);
}

bool copyFileList(std::span<const std::string_view> names, std::string_view sourceDirectory) {
  showCopying();
  reportStep("copying " + joinedNames(names));
  for (std::string_view name : names) {
    if (name.empty()) break;
    lookForEscape();
    std::string source = drivePathPair(sourceDrive, sourceDirectory, name);
    std::string target = drivePath(destinationDrive, name);
    if (!platform::fileExists(source)) abortInstallation("Cannot find file %s ", source);
    copyFile(target, source);
  }
  return true;
}

CopyTarget copyTargetFor(std::string_view name) {
  if (name.size() < 3) return {std::string(name)};
  std::string_view kind = name.substr(name.size() - 3, 2);
  char piece = name.back();
  bool digit = piece >= '0' && piece <= '9';
  if (digit && platform::equalsInAnyCase(kind, "ZI")) return {withLastCharacter(name, 'P'), true, piece == '1'};
  if (digit && platform::equalsInAnyCase(kind, "EX")) {
    std::string joined = containsInAnyCase(name, "SWRIT")     ? "SWRIT.EXE"
                         : containsInAnyCase(name, "TANGRIM") ? "TANGRIM.EXE"
                                                              : withLastCharacter(name, 'E');
    return {joined, true, piece == '1'};
  }
  return {std::string(name)};
}

bool copyDiskDirectory(std::string_view sourceDirectory) {
  showCopying();
  std::vector<platform::FoundFile> found = platform::findFiles(drivePathPair(sourceDrive, sourceDirectory, "*.*"));
  if (found.empty()) abortInstallation(platform::lastErrorText());
  std::size_t plainFiles = std::count_if(found.begin(), found.end(), [](const platform::FoundFile& file) {
    return !file.isDirectory && !isHidden(file);
  });
  reportStep("copying " + std::string(sourceDirectory) + " (" + counted(plainFiles, "file") + ")");
  for (const platform::FoundFile& file : found) {
    if (file.isDirectory || isHidden(file)) continue;
    lookForEscape();
    std::string source = drivePathPair(sourceDrive, sourceDirectory, file.name);
    if (!platform::fileExists(source)) abortInstallation("Cannot find file %s ", source);
    CopyTarget copy = copyTargetFor(file.name);
    std::string target = drivePath(destinationDrive, copy.name);
    if (!copy.isPiece) {
      copyFile(target, source);
      continue;
    }
    if (copy.firstPiece && platform::fileExists(target) && !platform::removeFile(target))
      abortInstallation("Cannot open file %s ", target);
    appendFile(target, source);
  }
  return true;
}

bool copyFromDisk(std::string_view directory, std::string_view markerFile, std::string_view diskLabel) {
  waitForDisk(directory, markerFile, diskLabel, sourceDrive);
  return copyDiskDirectory(directory);
}

}  // namespace install
