#include "install/services/unpacking.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "install/services/answer_side.h"
#include "install/services/escape_check.h"
#include "install/services/file_copy.h"
#include "install/services/install_paths.h"
#include "install/services/installer_exit.h"
#include "install/services/location.h"
#include "install/services/screen_layouts.h"
#include "install/services/source_file.h"
#include "install/services/split_files.h"
#include "install/services/status_line.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_find.h"
#include "platform/files/dos_path.h"
#include "platform/process/process.h"

namespace install {
namespace {

constexpr int kNotStarted = -1;

void keepUnpackerMessages(const std::string& errors) {
  std::size_t start = 0;
  while (start < errors.size()) {
    std::size_t end = errors.find('\n', start);
    if (end == std::string::npos) end = errors.size();
    if (end > start) addClosingNote(std::string_view(errors).substr(start, end - start));
    start = end + 1;
  }
}

void showUnpacking() {
  showBusyBox(" Unpacking files   ", true, false);
  showHint(HintKind::EscToExit);
}

// Runs the staged unpacker with `arguments` (DOS paths among them already
// translated) in the host directory of the current directory, its standard
// output to the null device: its exit code, or kNotStarted.
int runUnpacker(std::vector<std::string> arguments) {
  std::optional<std::string> program = platform::hostPath(unpackerPath());
  std::optional<std::string> directory = platform::currentHostDirectory();
  if (!program || !directory) return kNotStarted;
  // What it says goes past the screen, to be shown if the installation ends
  // for it.
  std::string errors;
  platform::ProgramOutcome run = platform::runProgramAndWait({*program, std::move(arguments), *directory}, errors);
  if (!run.succeeded()) keepUnpackerMessages(errors);
  if (run.end == platform::ProgramEnd::Exited) return run.exitStatus;
  if (run.end == platform::ProgramEnd::Signalled) return 128 + run.signal;
  return kNotStarted;
}

std::string hostOrAsWritten(std::string_view dosPath) {
  return platform::hostPath(dosPath).value_or(std::string(dosPath));
}

}  // namespace

void stageUnpacker() {
  std::string source = drivePath(sourceDrive, "\\unzip.exe");
  std::string target = std::string{destinationDrive, ':', '\\'} + directoryName;
  target += target.ends_with('\\') ? "$#unzip.exe" : "\\$#unzip.exe";
  setUnpackerPath(target);
  copyFile(target, source);
  if (!platform::makeExecutable(target)) abortOnFailedCall("Cannot open file %s ", target);
}

bool unpackMember(std::string_view archive, std::string_view member, std::string_view destination) {
  if (member.starts_with('\\')) member.remove_prefix(1);
  if (destination.ends_with('\\')) destination.remove_suffix(1);
  showUnpacking();
  reportStep("unpacking " + std::string(member) + " from " + std::string(archive));
  lookForEscape();
  refuseUnlessRegular(archive);
  int code = runUnpacker({"-o", hostOrAsWritten(archive), hostOrAsWritten(destination), std::string(member)});
  lookForEscape();
  if (code != 0) abortInstallation("Cannot read file %s ", member);
  return true;
}

bool unpackAll(std::string_view directory) {
  std::string prefix(directory);
  if (!prefix.ends_with(':') && !prefix.ends_with('\\')) prefix += '\\';
  // The split files of the directory are whole once its disks are copied.
  placeJoinedFiles(prefix);
  showUnpacking();
  std::vector<platform::FoundFile> archives = platform::findFiles(prefix + "*.zip");
  // The copies of every flow bring archives: none means a disk lacked one.
  if (archives.empty() && errno == ENOENT) abortInstallation("Cannot find file %s ", prefix + "*.zip");
  if (archives.empty()) abortInstallation(platform::lastErrorText());
  reportStep("unpacking " + counted(std::count_if(archives.begin(), archives.end(),
                                                  [](const platform::FoundFile& file) { return !file.isDirectory; }),
                                    "archive"));
  int lastFailure = 0;
  for (const platform::FoundFile& file : archives) {
    if (file.isDirectory) continue;
    lookForEscape();
    std::string archive = prefix + file.name;
    refuseUnlessRegular(archive);
    int code = runUnpacker({"/o", hostOrAsWritten(archive)});
    // An archive left behind would be unpacked again over the product by
    // the next installation: that it stayed must be said.
    if (!platform::removeFile(archive)) abortOnFailedCall("Cannot delete file %s ", archive);
    if (code != 0) lastFailure = code;
  }
  if (lastFailure != 0) {
    char message[64];
    std::snprintf(message, sizeof message, "Cannot unpack files: error code = %d", lastFailure);
    abortInstallation(std::string_view(message));
  }
  return true;
}

void removeStagedUnpacker() {
  if (!removeUnpacker()) abortOnFailedCall("Cannot delete file %s ", unpackerPath());
}

}  // namespace install
