#include "install/services/file_copy.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "install/services/answer_side.h"
#include "install/services/disk_prompts.h"
#include "install/services/escape_check.h"
#include "install/services/install_paths.h"
#include "install/services/installer_exit.h"
#include "install/services/location.h"
#include "install/services/ordered_copies.h"
#include "install/services/scratch_copy.h"
#include "install/services/screen_layouts.h"
#include "install/services/split_files.h"
#include "install/services/status_line.h"
#include "platform/files/directory_names.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_find.h"
#include "platform/files/plain_name.h"
#include "platform/text/ascii.h"
#include "platform/text/printable_text.h"

namespace install {
namespace {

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

// A name from a disk that is not one plain name would be read as a path
// (X\..\..\CONFIG.SYS, \PWNED.TXT) and written outside the destination:
// the disk is refused before anything of its directory is copied.
void refuseNamesThatAreNoPlainNames(const std::vector<platform::FoundFile>& found, std::string_view directory) {
  for (const platform::FoundFile& file : found) {
    if (platform::isPlainName(file.name)) continue;
    abortInstallation("File name \"" + platform::printableText(file.name) + "\" in " + std::string(directory) +
                      " is not a plain file name ");
  }
}

// Adds a copy to those waiting, without its descriptor (a disk directory
// may hold more files than a program may keep open); one for the same
// target (two names that differ only in case, which a host directory can
// hold) gives way to it, as a later copy overwrites an earlier one.
void addWaiting(std::vector<PendingCopy>& waiting, PendingCopy copy) {
  closeCompleteCopy(copy);
  for (PendingCopy& earlier : waiting) {
    if (!platform::sameInAnyCase(earlier.placeAt, copy.placeAt)) continue;
    discardCopy(earlier);
    earlier = std::move(copy);
    return;
  }
  waiting.push_back(std::move(copy));
}

}  // namespace

void copyFile(std::string_view target, std::string_view source) {
  PendingCopy copy = copyToScratch(target, source);
  placeCopies({&copy, 1});
}

// While files are copied, the installer alone changes the product directory
// (it holds its lock) and the disk does not change: each directory is
// listed once for the names on it, and no lookup goes to the system again.
bool copyFileList(std::span<const std::string_view> names, std::string_view sourceDirectory) {
  const platform::SoleWriterScope soleWriter;
  showCopying();
  reportStep("copying " + joinedNames(names));
  std::vector<PendingCopy> waiting;
  for (std::string_view name : names) {
    if (name.empty()) break;
    lookForEscape();
    std::string source = drivePathPair(sourceDrive, sourceDirectory, name);
    waiting.push_back(copyToScratch(drivePath(destinationDrive, name), source, "Cannot find file %s "));
  }
  placeCopies(waiting);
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

// As copyFileList, each directory listed once.
bool copyDiskDirectory(std::string_view sourceDirectory) {
  const platform::SoleWriterScope soleWriter;
  showCopying();
  const std::string directory = drivePath(sourceDrive, sourceDirectory);
  std::vector<platform::FoundFile> found = platform::findFiles(directory + "*.*", platform::FoundDetail::KindOnly);
  if (found.empty()) abortInstallation(platform::lastErrorText());
  refuseNamesThatAreNoPlainNames(found, directory);
  std::size_t plainFiles = std::count_if(found.begin(), found.end(), [](const platform::FoundFile& file) {
    return !file.isDirectory && !isHidden(file);
  });
  reportStep("copying " + std::string(sourceDirectory) + " (" + counted(plainFiles, "file") + ")");
  std::vector<PendingCopy> waiting;
  OrderedCopies copies([&](PendingCopy complete) { addWaiting(waiting, std::move(complete)); });
  for (const platform::FoundFile& file : found) {
    if (file.isDirectory || isHidden(file)) continue;
    lookForEscape();
    std::string source = directory + file.name;
    CopyTarget copy = copyTargetFor(file.name);
    std::string target = drivePath(destinationDrive, copy.name);
    if (copy.isPiece) {
      copies.finishAll();
      joinPiece(target, source, file.name, file.name.back() - '0');
      continue;
    }
    copies.copy(target, source, "Cannot find file %s ");
  }
  copies.finishAll();
  placeCopies(waiting);
  return true;
}

bool copyFromDisk(std::string_view directory, std::string_view markerFile, std::string_view diskLabel) {
  waitForDisk(directory, markerFile, diskLabel, sourceDrive);
  return copyDiskDirectory(directory);
}

}  // namespace install
