/*
 * Connects the screen layer to the process's one full-screen console, holding no state of its own.
 * begin opens the console, show passes cells and cursor on, and end closes it.
 */
#include "fiximp/screen/terminal_backend.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/exit_hooks.h"

namespace fiximp {

bool TerminalBackend::begin(bool& colour, std::string& whyNot) {
  std::fflush(stdout);  // what was written before full-screen mode goes first
  if (!platform::openConsole(whyNot)) return false;
  colour = platform::consoleHasColour();
  return true;
}

void TerminalBackend::end() { platform::closeConsole(); }

void TerminalBackend::show(const Cells& cells, std::uint32_t changedRows, CursorState cursor) {
  platform::showConsole(cells, changedRows, {cursor.row, cursor.column, cursor.shown});
}

void TerminalBackend::consoleOutput(std::string_view bytes) {
  // Only the bell is acted on, once however many the text holds; the characters themselves arrive
  // as cells through show.
  if (bytes.find('\a') != std::string_view::npos) platform::consoleBell();
}

KeyEvent TerminalBackend::nextKey() {
  std::optional<platform::PcKey> key = platform::readConsoleKey();
  if (key) return {KeyEvent::pressed, {key->ascii, key->code}};
  // Nobody can type any more: waiting on would hang, and every key is gone.
  platform::closeConsole();
  // Written after the console is closed, so that it does not land on the full screen.
  std::fputs("The terminal has gone away.\n", stderr);
  // Does not return, which is why no event follows here.
  platform::exitProgram(1);
}

bool TerminalBackend::keyWaiting() { return platform::consoleKeyWaiting(); }

void TerminalBackend::awaitKey() { platform::awaitConsoleKey(); }

TerminalBackend& terminalBackend() {
  static TerminalBackend backend;
  return backend;
}

}  // namespace fiximp
