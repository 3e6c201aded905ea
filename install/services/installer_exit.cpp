#include "install/services/installer_exit.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "install/services/answer_side.h"
#include "install/services/break_checking.h"
#include "install/services/direct_output.h"
#include "install/services/display.h"
#include "install/services/program_end.h"
#include "install/services/scratch_copy.h"
#include "install/services/screen_buffer.h"
#include "install/services/screen_session.h"
#include "install/services/split_files.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_path.h"
#include "platform/process/program_name.h"
#include "platform/terminal/user_notices.h"

namespace install {
namespace {

constexpr std::size_t kStartDirectoryLimit = 80;
constexpr int kSignalStatusBase = 128;  // a program a signal ended: 128 + its number

struct RunState {
  std::string taskName;
  std::string startDirectory;
  std::string unpackerPath;
  std::vector<std::string> closingNotes;
  std::string systemReason;  // why the call that ended the run failed, for standard error
};

RunState& run() {
  static RunState s;
  return s;
}

// The messages also go to standard output once the display is given back,
// so that they stay on the terminal after the program has ended.
void leaveMessagesOnTheTerminal(std::string_view message, std::string_view canceled) {
  closeDisplay();
  if (!message.empty()) writeConsoleLine(" " + std::string(message));
  writeConsoleLine(" " + std::string(canceled));
  for (const std::string& note : run().closingNotes) writeConsoleLine(note);
  if (!run().systemReason.empty()) platform::tellUser(run().systemReason);
}

// Every cancellation and fatal error ends here; `status` is the program's.
[[noreturn]] void endCanceled(std::string_view text, int status) {
  // An answer of a file that its question's checks refused, or that met a
  // fatal error, is named by its line.
  std::string message = text.empty() ? "" : answerPlace() + std::string(text);
  removeUnpacker();
  discardJoinedFiles();
  removePendingScratchFiles();
  clearScreen();
  printAt(message, 2, 2);
  std::string canceled = " " + canceledLine();
  printAt(canceled, 2, 3);
  leaveMessagesOnTheTerminal(message, canceled);
  releaseScreenBuffer();
  selectRememberedTextMode();
  recolourForMonochrome();
  returnToStartDirectory();
  restoreBreakChecking();
  cursorOn();
  endInstaller(status);
}

}  // namespace

void setTaskName(std::string_view name) { run().taskName = name; }
const std::string& taskName() { return run().taskName; }

void recordStartDirectory() {
  int drive = platform::currentDrive();
  std::string path = std::string(1, static_cast<char>('A' + drive)) + ":" + platform::currentDirectory(drive);
  run().startDirectory = path.substr(0, kStartDirectoryLimit);
}

const std::string& startDirectory() { return run().startDirectory; }

void returnToStartDirectory() {
  const std::string& start = run().startDirectory;
  if (start.size() < 2) return;
  platform::setCurrentDrive(start[0] - 'A');
  platform::changeDirectory(start);
}

void addClosingNote(std::string_view line) { run().closingNotes.emplace_back(line); }

void setUnpackerPath(std::string_view path) { run().unpackerPath = path; }
const std::string& unpackerPath() { return run().unpackerPath; }

bool removeUnpacker() {
  const std::string& path = run().unpackerPath;
  return path.empty() || platform::removeFile(path) || !platform::entryExists(path);
}

std::string canceledLine() { return taskName() + " canceled "; }

void abortInstallation(std::string_view message) {
  // A run that a signal stopped ends as canceled by it, also when the
  // signal made a step fail first (Ctrl+C stops the program run as well).
  if (int signalNumber = stopSignalNoted()) cancelForSignal(signalNumber);
  endCanceled(message, 1);
}

void cancelForSignal(int signalNumber) { endCanceled("", kSignalStatusBase + signalNumber); }

void abortOnFailedCall(const char* format, std::string_view text) {
  const int error = errno;
  if (error != 0)
    run().systemReason = platform::programName() + ": " + std::string(text) + ": " + std::strerror(error);
  abortInstallation(format, text);
}

void abortInstallation(const char* format, std::string_view text) {
  std::string message(format);
  std::size_t at = message.find("%s");
  if (at != std::string::npos) message.replace(at, 2, text);
  abortInstallation(std::string_view(message));
}

}  // namespace install
