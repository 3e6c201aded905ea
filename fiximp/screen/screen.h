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

namespace fiximp {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kBottomRow = kScreenRows - 1;

inline constexpr int kNormalForeground = 7, kNormalBackground = 0;   // attribute 0x07
inline constexpr int kReverseForeground = 0, kReverseBackground = 7; // attribute 0x70

// A key as the PC keyboard gives it: ascii with its character code, or an
// extended key (character code 0) with its scan code.
struct Key {
  bool ascii = true;
  int code = 0;
  bool operator==(const Key&) const = default;
};

// Key codes the program uses.
namespace keys {
inline constexpr Key backspace{true, 8}, enter{true, 13}, escape{true, 27}, ctrlBackspace{true, 127};
inline constexpr Key f1{false, 59}, f2{false, 60}, f3{false, 61}, f4{false, 62}, f10{false, 68};
inline constexpr Key home{false, 71}, up{false, 72}, pageUp{false, 73}, left{false, 75};
inline constexpr Key right{false, 77}, end{false, 79}, down{false, 80}, pageDown{false, 81};
inline constexpr Key insert{false, 82}, del{false, 83};
}  // namespace keys

struct CellAttr {
  unsigned char character;
  int foreground;
  int background;
};

// Set-up and cursor.
bool initScreen();  // full-screen mode on the terminal; true for colour
void setCursor(int row, int column);
void getCursor(int& row, int& column);
void hideCursor();
void showCursor();
bool isCursorShown();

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

// Keyboard.
Key readKey();
bool keyAvailable();
void waitForKey(std::string_view text);
int askYesNo(std::string_view prompt, int defaultAnswer);
void beep();

// Ends full-screen mode and gives the terminal back (idempotent); every exit
// path runs it.
void endScreen();

}  // namespace fiximp
