#include "install/services/device_errors.h"

#include <cstdio>
#include <string>

#include "install/services/attributes.h"
#include "install/services/direct_output.h"
#include "install/services/display.h"
#include "install/services/installer_exit.h"
#include "install/services/program_end.h"
#include "install/services/prompts.h"
#include "install/services/screen_buffer.h"
#include "install/services/screen_layouts.h"
#include "install/services/status_line.h"
#include "platform/dos_path.h"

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

}  // namespace

void installDeviceErrorHandler() { platform::setDeviceErrorHandler(onDeviceError); }

// A device error that the handler's own file operations meet (its exit path
// returning to the start directory) is given up by the platform, never asked
// about again.
platform::DeviceErrorAnswer onDeviceError(const platform::DeviceError& error) {
  if (error.drive < 0) abortInstallation(" Device Error ");
  return askRetryOrExit(static_cast<char>('A' + error.drive));
}

AnswerPosition drawErrorBox(std::string_view text) {
  BoxColumns box = composeQuestionBox(text, kBoxTop, kBoxBottom, kTextRow, kLightGrey, kRed);
  showComposedScreen();
  return {box.right - 7, kTextRow};
}

}  // namespace install
