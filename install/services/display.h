// The installer's display: the 80 x 25 cells the user sees, the hardware
// cursor, and the backend that presents them (a real terminal, or memory in
// tests). Screens are composed in the ScreenBuffer and copied here in one
// block; answer fields and the status line are written here directly.
//
// Columns and rows count from 1, as on the installer's screens.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/screen_backend.h"
#include "platform/terminal/screen_cells.h"

namespace install {

// Makes `backend` the display (nullptr: the terminal) and starts blank cells
// in 0x07 with the cursor at (1, 1), shown. For tests and start-up.
void useDisplayBackend(platform::ScreenBackend* backend);
const platform::Cells& displayCells();

// Starts full-screen mode, `monochrome` for the monochrome attribute set
// (then drawn in the terminal's own colours, never in the colours the set
// names). False, with the reason for the user, when this terminal cannot
// show the installer's screens.
bool openDisplay(std::string& whyNot, bool monochrome = false);
// True once openDisplay found a colour display (a terminal without colours,
// or NO_COLOR, is the monochrome display).
bool displayHasColour();
// Gives the terminal back; console lines written later go to standard
// output, where they stay after the program has ended.
void closeDisplay();

// The whole display from `cells` at once.
void showWholeDisplay(const platform::Cells& cells);

// Hardware cursor.
void placeCursor(int column, int row);
int cursorColumn();
int cursorRow();
void setCursorVisible(bool shown);

// Writes at the cursor in `attribute`, which moves on; the last cell of the
// screen is as far as it goes.
void writeAtCursor(std::string_view text, unsigned char attribute);
// The character of one cell, which keeps its attribute.
void replaceCharacter(int column, int row, unsigned char character);
// From the cursor to the end of its row: blanks in `attribute`.
void clearToEndOfRow(unsigned char attribute);
// Every cell blank in `attribute`, cursor to (1, 1).
void clearDisplay(unsigned char attribute);
// Every cell takes `attribute`, keeping its character.
void recolourDisplay(unsigned char attribute);

// A line on the console stream (after closeDisplay: standard output), its
// control characters replaced (platform/text/printable_text.h).
void writeConsoleLine(std::string_view text);
void ringBell();

// Keys from the backend.
platform::KeyEvent nextDisplayKey();
bool displayKeyWaiting();

}  // namespace install
