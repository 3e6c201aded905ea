// The 80 x 25 text screen and keyboard of fiximp.
//
// The program's own cell buffer is the truth: every positioned write and the
// console stream change cells, and text typed into a form is read back from
// them. A backend presents the cells (a real terminal) or forwards the
// console stream (batch mode), and supplies keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/pc_key.h"
#include "platform/terminal/screen_cells.h"

namespace fiximp {

using platform::kScreenColumns;
using platform::kScreenRows;
inline constexpr int kBottomRow = kScreenRows - 1;

inline constexpr int kNormalForeground = 7, kNormalBackground = 0;   // attribute 0x07
inline constexpr int kReverseForeground = 0, kReverseBackground = 7; // attribute 0x70

using Key = platform::PcKey;
namespace keys = platform::keys;

// What readKey gives for a key the PC keyboard has not got (Ctrl+Left,
// Shift+F1, Alt+X, a character outside ASCII): an extended key that no
// screen has a meaning for, so that each says "Key not valid here".
inline constexpr Key kInvalidKey{false, 0};

struct CellAttr {
  unsigned char character;
  int foreground;
  int background;
};

// Set-up and cursor.
bool initScreen();  // full-screen mode on the terminal; true for colour
// initScreen for callers that handle the failure: false, with the reason for
// the user, when this terminal cannot show the full screen (initScreen then
// writes the reason to standard error and ends the program, exit status 2).
bool openScreen(bool& colour, std::string& whyNot);
void setCursor(int row, int column);
void getCursor(int& row, int& column);
void hideCursor();
void showCursor();
bool isCursorShown();

// The cursor's scan lines as last requested: 12-13 on monochrome, 6-7 on
// colour; hidden adds 0x30 to the start line.
struct CursorShape {
  int startLine;
  int endLine;
  bool operator==(const CursorShape&) const = default;
};
CursorShape cursorShape();

// Positioned output; the visible cursor does not move unless stated.
void writeCharAttr(unsigned char character, int foreground, int background, int count);
void writeChar(unsigned char character, int count);
CellAttr readCharAttr();
int writeText(int row, int column, int foreground, int background, std::string_view text);
int writeNormal(int row, int column, std::string_view text);
int writeReverse(int row, int column, std::string_view text);
void blankCells(int row, int column, int count);
void clearRow(int row);
void clearScreen();
void drawRule(int row);  // cursor to (row, 0), 80 x character 205
void saveScreen();
void restoreScreen();

// Console stream: writes at the cursor, advancing, wrapping and scrolling.
void consoleWrite(std::string_view text);
void consolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes out what the console stream holds back (on the standard streams, a
// file's or pipe's buffer): 0 if all of its output reached standard output,
// else the errno of the first write that failed (a full disk, a broken pipe).
int flushConsoleOutput();

// Holds back the display while it lives: what the cells and the cursor went
// through reaches the terminal as one update when the outermost batch ends,
// so that a step such as "clear the row, then write it again" sends only the
// cells that end up different. Waiting for a key, and the console stream,
// show everything at once, so a batch may span a key's whole work.
class ScreenBatch {
 public:
  ScreenBatch();
  ~ScreenBatch();
  ScreenBatch(const ScreenBatch&) = delete;
  ScreenBatch& operator=(const ScreenBatch&) = delete;
};

// Shows what the cells hold now, also inside a batch: for a message that
// must be seen before a long step (printing) that waits for no key.
void showScreenNow();

// Keyboard. readKey gives kInvalidKey for a key the PC keyboard has not
// got, and Esc at the end of input.
Key readKey();
bool keyAvailable();
void awaitKey();  // waits until a key is available, without taking it
void waitForKey(std::string_view text);
int askYesNo(std::string_view prompt, int defaultAnswer);
void beep();

// Ends full-screen mode and gives the terminal back (idempotent); every exit
// path runs it.
void endScreen();

}  // namespace fiximp
