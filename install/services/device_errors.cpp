#include "install/services/device_errors.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "install/services/answer_side.h"
#include "install/services/attributes.h"
#include "install/services/direct_output.h"
#include "install/services/display.h"
#include "install/services/installer_exit.h"
#include "install/services/program_end.h"
#include "install/services/prompts.h"
#include "install/services/screen_buffer.h"
#include "install/services/screen_layouts.h"
#include "install/services/status_line.h"
#include "platform/files/dos_path.h"

namespace install {
namespace {

constexpr int kBoxTop = 10, kBoxBottom = 14, kTextRow = 12;

// E)xit: unlike abortInstallation, the text mode, the attributes, Ctrl-Break
// checking and the staged unpacker stay as they are.
[[noreturn]] void exitFromDeviceError() {
  clearScreen();
  std::string canceled = canceledLine();
  printAt(canceled, 2, 2);
  const std::string& start = startDirectory();
  if (!start.empty() && start[0] > 'B') returnToStartDirectory();
  releaseScreenBuffer();
  cursorOn();
  closeDisplay();
  writeConsoleLine(" " + canceled);
  endInstaller(1);
}

platform::DeviceErrorAnswer askRetryOrExit(char driveLetter) {
  char question[64];
  std::snprintf(question, sizeof question, " Drive %c is not ready : E)xit or R)etry? ", driveLetter);
  AnswerPosition answerAt = drawErrorBox(question);
  showHint(HintKind::EnterToContinue);
  setTextColor(kErrorText);
  if (readAnswerLetter(answerAt.column, answerAt.row, "RE") == 'E') exitFromDeviceError();
  return platform::DeviceErrorAnswer::Retry;
}

// A run that a file answers has nobody to make the drive ready: it ends,
// saying why the drive is not ready.
[[noreturn]] void endForDriveNotReady(const platform::DeviceError& error) {
  std::string message = std::string("Drive ") + static_cast<char>('A' + error.drive) + " is not ready";
  std::string reason = platform::missingDriveText();
  if (reason.empty() && error.errorNumber != 0) reason = std::strerror(error.errorNumber);
  if (!reason.empty()) message += ": " + reason;
  abortInstallation(message);
}

}  // namespace

void installDeviceErrorHandler() { platform::setDeviceErrorHandler(onDeviceError); }

// A device error that the handler's own file operations meet (its exit path
// returning to the start directory) is given up by the platform, never asked
// about again.
platform::DeviceErrorAnswer onDeviceError(const platform::DeviceError& error) {
  if (error.drive < 0) abortInstallation(" Device Error ");
  if (answeringFromFile()) endForDriveNotReady(error);
  return askRetryOrExit(static_cast<char>('A' + error.drive));
}

AnswerPosition drawErrorBox(std::string_view text) {
  BoxColumns box = composeQuestionBox(text, kBoxTop, kBoxBottom, kTextRow, kLightGrey, kRed);
  showComposedScreen();
  return {box.right - 7, kTextRow};
}

}  // namespace install
