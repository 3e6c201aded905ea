// The PC text screen and keyboard on a real terminal (full-screen mode).
//
// The program keeps its own 80 x 25 cells; this layer only presents them,
// with code page 437 glyphs and PC colours, and turns the terminal's keys
// into PC keys. One console exists per program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_cells.h"

namespace platform {

// Starts full-screen mode on the terminal: standard input and output when
// both are terminals, else /dev/tty. Returns false with a message for the
// user when there is no terminal or it cannot address the cursor
// (TERM=dumb). Gives the terminal back on every way out (exit_hooks).
// Without `colour`, the display is monochrome whatever the terminal can
// show: the terminal's own foreground and background, with bold, reverse
// and underline for the attributes.
bool openConsole(std::string& whyNot, bool colour = true);
bool consoleIsOpen();
// False when the display counts as monochrome (NO_COLOR, or fewer than 8
// colours).
bool consoleHasColour();

// Shows the rows of `cells` marked in `changedRows` (bit r for row r) and the
// cursor. A terminal smaller than 80 x 25 shows one line saying so instead,
// until it is large enough; then, and after any resize, everything is drawn.
void showConsole(const Cells& cells, std::uint32_t changedRows, Cursor cursor);

// Waits for a key: a PC key (KeyStatus::key), or, once invalid keys are
// reported, a key the PC keyboard has not got (KeyStatus::invalid); until
// then such keys beep and are skipped. nullopt only when the terminal has
// gone away.
std::optional<DecodedKey> readConsoleKey();
// From now on, keys the PC keyboard has not got are given to the program
// as invalid keys (for it to say that they are not valid), and an Esc that
// comes with more input in the same burst (Alt with a key, or a sequence
// the terminal's description lacks) is one such key, not Esc and then the
// rest.
void reportInvalidConsoleKeys();
// True if a key is waiting; it stays waiting for readConsoleKey.
bool consoleKeyWaiting();
// Waits until a key is waiting, without taking it.
void awaitConsoleKey();
void consoleBell();

// Ends full-screen mode and gives the terminal back as it was (idempotent).
void closeConsole();

}  // namespace platform
