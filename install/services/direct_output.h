// Output written straight to the display, on top of the last presented
// screen: answer characters, input fields, the status line and the fatal
// messages. Except printAt, these position the hardware cursor through
// moveTo, so they are used while cursorFollows is set.
#pragma once

#include <string_view>

namespace install {

// The direct-output attribute (monochrome-mapped).
void setTextColor(unsigned char attribute);
unsigned char textAttribute();

void clearLine(int row);  // in 0x07, the attribute kept
void clearScreen();       // the same around the whole display
// In white on red at (column, row), after clearing the row and hiding the
// cursor.
void printAt(std::string_view text, int column, int row);
// `count` copies of the character from (column, row) rightwards, the cursor
// left on the last one.
void putCharDirect(unsigned char character, int count, int column, int row);
// Writes at the hardware cursor in the direct-output attribute.
void writeDirect(std::string_view text);
// Clears from the hardware cursor to the end of its row, in the
// direct-output attribute.
void clearToEndOfLine();

void cursorOff();
// An underline cursor: scan lines 12 to 13 on a monochrome display, 6 to 7
// on a colour one.
void cursorOn();
struct CursorScanLines {
  int start;
  int end;
  bool operator==(const CursorScanLines&) const = default;
};
CursorScanLines cursorScanLines();

// One remembered cursor position; a second save overwrites the first.
void saveCursor();
void restoreCursor();

}  // namespace install
