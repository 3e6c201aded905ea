/*
 * Puts the installer on an in-memory display for the lifetime of one object. The constructor
 * installs the backend and the throwing end, then resets run state that outlives any single
 * display; the destructor takes both hooks out again.
 */
#include "install/services/testing/memory_display.h"

#include "install/services/answer_side.h"
#include "install/services/attributes.h"
#include "install/services/direct_output.h"
#include "install/services/drive_entry.h"
#include "install/services/installer_exit.h"
#include "install/services/path_entry.h"
#include "install/services/screen_buffer.h"
#include "install/services/status_line.h"
#include "platform/text/cp437.h"

namespace install::testing {
namespace {

[[noreturn]] void throwEnded(int status) { throw InstallerEnded{status}; }

void startRunState() {
  answerAtTheKeys();
  monoDisplay = false;
  setTextColor(kClearing);
  resetDefaultDrive();
  resetFirstDirectory();
  setTaskName("Install");
  setUnpackerPath("");
  removeShownError();
  allocScreenBuffer();
  setCursorFollows(true);
  clearDisplay(kClearing);
}

}  // namespace

MemoryDisplay::MemoryDisplay(bool colour) : MemoryBackend(colour, &displayCells()) {
  // Must precede openDisplay, which is to open this backend.
  useDisplayBackend(this);
  std::string whyNot;
  openDisplay(whyNot);
  startShownFrom(displayCells());
  setInstallerEndingForTests(throwEnded);
  // Comes last, as clearing the display needs it open.
  startRunState();
}

MemoryDisplay::~MemoryDisplay() {
  setInstallerEndingForTests(nullptr);
  useDisplayBackend(nullptr);
}

std::string MemoryDisplay::textAt(int column, int row, int length) const {
  std::string bytes;
  // These are CP437 bytes; after conversion the string can hold more than `length` bytes.
  for (int i = 0; i < length; ++i) bytes += static_cast<char>(characterAt(column + i, row));
  return platform::cp437ToUtf8(bytes);
}

}  // namespace install::testing
