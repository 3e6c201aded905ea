/*
 * Passes the screen layer's calls on to the full-screen console, which begin opens and end closes.
 * The backend holds no state of its own, and one shared instance is made on first use.
 */
#include "platform/terminal/terminal_backend.h"

#include <cstdio>

#include "platform/process/exit_hooks.h"
#include "platform/terminal/console.h"

namespace platform {

bool TerminalBackend::begin(bool& colour, std::string& whyNot) {
  std::fflush(stdout);  // what was written before full-screen mode goes first
  if (!openConsole(whyNot, colour)) return false;
  colour = consoleHasColour();
  return true;
}

void TerminalBackend::end() { closeConsole(); }

void TerminalBackend::show(const Cells& cells, std::uint32_t changedRows, Cursor cursor) {
  showConsole(cells, changedRows, {cursor.row, cursor.column, cursor.shown});
}

void TerminalBackend::consoleOutput(std::string_view bytes) {
  // The text is already in the cells by now, so only the bell is left to act on.
  if (bytes.find('\a') != std::string_view::npos) consoleBell();
}

KeyEvent TerminalBackend::nextKey() {
  std::optional<DecodedKey> key = readConsoleKey();
  if (key) return {key->status == KeyStatus::key ? KeyEvent::pressed : KeyEvent::invalid, key->key};
  // Nobody can type any more: waiting on would hang, and every key is gone.
  closeConsole();
  // Written after closeConsole, so that the message is not lost in the full-screen display.
  std::fputs("The terminal has gone away.\n", stderr);
  exitProgram(1);
}

bool TerminalBackend::keyWaiting() { return consoleKeyWaiting(); }

void TerminalBackend::awaitKey() { awaitConsoleKey(); }

TerminalBackend& terminalBackend() {
  static TerminalBackend backend;
  return backend;
}

}  // namespace platform
