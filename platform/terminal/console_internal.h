// State shared by the parts of the full-screen console (console*.cpp);
// nothing outside them includes it.
#pragma once

#include <curses.h>
#include <termios.h>

#include <cstdio>

#include "platform/terminal/console.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_style.h"

namespace platform::console_detail {

struct ConsoleState {
  bool open = false;
  SCREEN* screen = nullptr;
  std::FILE* tty = nullptr;  // /dev/tty when the standard streams are not a terminal
  int fd = -1;               // the terminal's file descriptor
  termios savedModes{};      // the terminal's modes before full-screen mode
  bool utf8 = false;
  ColourDepth depth = ColourDepth::monochrome;
  bool defaultColours = false;  // the terminal has "default colour" (-1)
  KeyTraits keys;
  std::optional<DecodedKey> pendingKey;  // a key (or an invalid one) read ahead
  bool invalidKeysReported = false;       // reportInvalidConsoleKeys was called
  bool tooSmall = false;
  bool redrawAll = true;
  Cells cells{};
  Cursor cursor{};
  int shownCursorVisibility = -1;
};

ConsoleState& state();

// Draws everything from the kept cells, or the too-small line.
void redraw();
// After the terminal's size changed: notes whether it is large enough and
// redraws.
void noteSize();
// Colour pairs belong to one session of the terminal library.
void forgetColourPairs();
// Key reads wait a short while, then look again (for resizes).
void setReadTimeout();
// Teaches the terminal library the usual sequences of the keys the program
// uses, in case terminfo leaves one out.
void defineExtraKeys();

}  // namespace platform::console_detail
