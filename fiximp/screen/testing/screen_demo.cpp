// A small program drawn through the screen layer, for the end-to-end test:
// a frame of box-drawing characters and arrows, reverse-video text, and a
// line that shows every key read. Keys: q ends normally, f ends the way a
// fatal stop does, t dies of SIGTERM, d gives Ctrl+C its default handling,
// y asks a yes/no question; Ctrl+C otherwise only sets a flag.
#include <csignal>
#include <cstdio>
#include <string>

#include "fiximp/screen/screen.h"
#include "platform/process/ctrl_break.h"
#include "platform/process/exit_hooks.h"

namespace {

using fiximp::Key;

volatile std::sig_atomic_t breakPressed = 0;

constexpr int kKeyRow = 10, kBreakRow = 12, kQuestionRow = 16, kAnswerRow = 18;

void drawFrame() {
  const int width = fiximp::kScreenColumns;
  fiximp::setCursor(0, 0);
  fiximp::writeChar(205, width);
  fiximp::writeNormal(0, 0, "\xC9");
  fiximp::writeNormal(0, width - 1, "\xBB");
  for (int row = 1; row <= 3; ++row) {
    fiximp::writeNormal(row, 0, "\xBA");
    fiximp::writeNormal(row, width - 1, "\xBA");
  }
  fiximp::setCursor(4, 0);
  fiximp::writeChar(205, width);
  fiximp::writeNormal(4, 0, "\xC8");
  fiximp::writeNormal(4, width - 1, "\xBC");
  fiximp::writeNormal(1, 2, "Screen demo \x10 \x11 \x18 \x19 \xD9");
  fiximp::writeReverse(2, 2, " REVERSE ");
  fiximp::writeNormal(3, 2, "q quit  f fatal stop  t SIGTERM  d default Ctrl+C  y question");
}

void showLine(int row, const char* format, int a, int b = 0) {
  char line[fiximp::kScreenColumns + 1];
  std::snprintf(line, sizeof line, format, a, b);
  fiximp::clearRow(row);
  fiximp::writeNormal(row, 0, line);
}

void showKey(int count, Key key) {
  char line[fiximp::kScreenColumns + 1];
  std::snprintf(line, sizeof line, "key %d: ascii=%d code=%d", count, key.ascii ? 1 : 0, key.code);
  fiximp::clearRow(kKeyRow);
  fiximp::writeNormal(kKeyRow, 0, line);
  showLine(kBreakRow, "break=%d", static_cast<int>(breakPressed));
}

// Returns true when the program is to end normally.
bool act(Key key) {
  if (!key.ascii) return false;
  switch (key.code) {
    case 'q':
      return true;
    case 'f':
      fiximp::setCursor(fiximp::kBottomRow, 0);
      fiximp::consoleWrite("Fatal Error: demo\nExecution Terminated\n");
      platform::exitProgram(0);
    case 't':
      std::raise(SIGTERM);
      return false;
    case 'd':
      platform::defaultBreak();
      fiximp::writeNormal(kBreakRow, 10, "Ctrl+C ends");
      return false;
    case 'y':
      fiximp::clearRow(kQuestionRow);
      fiximp::setCursor(kQuestionRow, 0);
      showLine(kAnswerRow, "answer=%d", fiximp::askYesNo("Continue", 0));
      return false;
    default:
      return false;
  }
}

}  // namespace

int main() {
  fiximp::initScreen();
  platform::catchBreak(&breakPressed);
  drawFrame();
  showLine(kBreakRow, "break=%d", 0);
  fiximp::setCursor(20, 0);
  for (int count = 1;; ++count) {
    Key key = fiximp::readKey();
    showKey(count, key);
    if (act(key)) break;
  }
  fiximp::clearScreen();
  fiximp::setCursor(fiximp::kBottomRow, 0);
  fiximp::showCursor();
  fiximp::endScreen();
  std::puts("screen demo ended");
  return 0;
}
