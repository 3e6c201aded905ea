/*
 * Takes the terminal over for full-screen use and gives it back at the end. openConsole picks the
 * streams, checks the terminal type, saves the modes, starts curses and then registers
 * undoConsole. closeConsole and a normal exit both end in endCurses, while a fatal signal writes
 * bytes prepared beforehand and restores the saved modes. The steps share state(), whose open flag
 * tells whether there is anything to undo.
 */
#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <term.h>

#include "platform/process/ctrl_break.h"
#include "platform/process/exit_hooks.h"
#include "platform/terminal/console_internal.h"
#include "platform/terminal/user_notices.h"

namespace platform {
namespace console_detail {

ConsoleState& state() {
  static ConsoleState s;
  return s;
}

}  // namespace console_detail

namespace {

using console_detail::state;

// What a fatal signal writes to give the terminal back: it may not call the
// terminal library, so the reset sequences are looked up in advance.
char resetSequence[256];
std::size_t resetLength = 0;

// Null means the terminal lacks the capability, and -1 that the name is no string capability. A
// sequence that does not fit is dropped whole, so no partial escape is stored.
void appendCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  std::size_t length = std::strlen(value);
  if (resetLength + length > sizeof resetSequence) return;
  std::memcpy(resetSequence + resetLength, value, length);
  resetLength += length;
}

// tigetstr asks about the current terminal, so this must run after newterm. rmcup goes last,
// leaving the alternate screen once the other resets are done.
void prepareResetSequence() {
  resetLength = 0;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) appendCapability(name);
}

void endCurses() {
  auto& s = state();
  if (!s.open) return;
  s.open = false;
  endwin();
  // The screen is freed only after endwin, and the tty stream it uses is closed after that.
  delscreen(s.screen);
  s.screen = nullptr;
  if (s.tty != nullptr) std::fclose(s.tty);
  s.tty = nullptr;
  s.pendingKey.reset();
  writeHeldNotices();
}

void undoConsole(bool fromSignal) {
  auto& s = state();
  if (!fromSignal) {
    endCurses();
    return;
  }
  if (!s.open) return;
  if (resetLength > 0 && write(s.fd, resetSequence, resetLength) < 0) {
    // nothing more can be done from a signal handler
  }
  tcsetattr(s.fd, TCSANOW, &s.savedModes);
}

bool isUtf8Locale() {
  // Without this call the program stays in the C locale, and nl_langinfo would not report the
  // user's character set.
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// The terminal's streams: the standard ones when both are a terminal.
bool pickStreams(std::FILE*& in, std::FILE*& out, std::string& whyNot) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    in = stdin;
    out = stdout;
    return true;
  }
  // Set only when /dev/tty is opened here, so a non-null tty is one to close; the standard streams
  // are left open.
  state().tty = std::fopen("/dev/tty", "r+");
  if (state().tty == nullptr) {
    whyNot = "the full-screen mode needs a terminal, and this program has none";
    return false;
  }
  in = out = state().tty;
  return true;
}

void closeTty() {
  if (state().tty != nullptr) std::fclose(state().tty);
  state().tty = nullptr;
}

// Checks with terminfo, before the library takes the terminal over, that
// the terminal is known and can put the cursor anywhere.
bool checkTerminalType(const char* term, int fd, std::string& whyNot) {
  if (term == nullptr || *term == '\0') {
    whyNot = "the terminal type is not known (TERM is not set)";
    return false;
  }
  int result = 0;
  // Given a result pointer, setupterm returns an error; with a null one it would print a message
  // and exit the program.
  if (setupterm(term, fd, &result) != OK) {
    whyNot = std::string("the terminal type \"") + term + "\" is not known";
    return false;
  }
  const char* address = tigetstr("cup");
  bool canAddress = address != nullptr && address != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!canAddress) {
    whyNot = std::string("the terminal \"") + term + "\" cannot move the cursor";
    return false;
  }
  return true;
}

void chooseColours(bool colour) {
  auto& s = state();
  const char* noColour = std::getenv("NO_COLOR");
  s.depth = ColourDepth::monochrome;
  if (!colour || (noColour != nullptr && *noColour != '\0') || !has_colors()) return;
  start_color();
  s.defaultColours = use_default_colors() == OK;
  // 256 colours count as sixteen and 8 to 15 as eight; fewer leave the display monochrome.
  if (COLORS >= 16) s.depth = ColourDepth::sixteen;
  else if (COLORS >= 8) s.depth = ColourDepth::eight;
}

void readKeyTraits() {
  const char* backspace = tigetstr("kbs");
  bool isCtrlH = backspace != nullptr && backspace != reinterpret_cast<const char*>(-1) &&
                 std::strcmp(backspace, "\b") == 0;
  state().keys.backspace = isCtrlH ? 8 : 127;
}

void setModes() {
  cbreak();  // not raw: Ctrl+C stays SIGINT
  noecho();
  // Stops carriage return becoming newline on input, so that Return and Ctrl+J stay distinct.
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  // Milliseconds to wait after an Esc for the rest of a key sequence; a lone Esc is held back that
  // long.
  set_escdelay(50);
  console_detail::setReadTimeout();
  console_detail::defineExtraKeys();
}

// xterm-like terminals grow to 80 x 25 when asked.
void askForFullSize(std::FILE* out) {
  if (LINES >= kScreenRows && COLS >= kScreenColumns) return;
  std::fputs("\033[8;25;80t", out);
  std::fflush(out);
}

}  // namespace

bool openConsole(std::string& whyNot, bool colour) {
  auto& s = state();
  if (s.open) return true;
  s.utf8 = isUtf8Locale();
  std::FILE* in = nullptr;
  std::FILE* out = nullptr;
  if (!pickStreams(in, out, whyNot)) return false;
  const char* term = std::getenv("TERM");
  s.fd = fileno(out);
  if (!checkTerminalType(term, s.fd, whyNot)) {
    closeTty();
    return false;
  }
  // Must come before newterm, which changes the modes that the signal path later restores.
  tcgetattr(s.fd, &s.savedModes);
  // Our handlers first, so that the library does not install its own.
  installFatalSignalHandlers();
  struct sigaction interrupt {};
  sigaction(SIGINT, nullptr, &interrupt);
  // A SIGINT that is ignored or already handled does not get the default break.
  if (interrupt.sa_handler == SIG_DFL) defaultBreak();
  s.screen = newterm(term, out, in);
  if (s.screen == nullptr) {
    whyNot = std::string("the terminal \"") + term + "\" cannot be used for the full screen";
    closeTty();
    return false;
  }
  set_term(s.screen);
  s.open = true;
  setModes();
  console_detail::forgetColourPairs();
  chooseColours(colour);
  readKeyTraits();
  prepareResetSequence();
  pushUndo(undoConsole);
  askForFullSize(out);
  // Matches neither 0 nor 1, so the first draw, made by noteSize below, sets the cursor's
  // visibility.
  s.shownCursorVisibility = -1;
  console_detail::noteSize();
  return true;
}

bool consoleIsOpen() { return state().open; }

bool consoleHasColour() { return state().depth != ColourDepth::monochrome; }

void consoleBell() {
  if (state().open) beep();
}

void closeConsole() {
  popUndo(undoConsole);
  endCurses();
}

}  // namespace platform
