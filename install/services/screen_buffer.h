// The ScreenBuffer: the off-screen page in which every screen of the
// installer is composed (2000 cells of character and attribute, 4000 bytes)
// before presentScreen copies it to the display in one block.
//
// Columns and rows count from 1. A cell index of 2000 or more, whether
// computed or reached by writing on, is taken modulo 2000: a run past the
// last cell continues at the top left.
#pragma once

#include <span>
#include <string_view>

#include "platform/terminal/screen_cells.h"

namespace install {

void allocScreenBuffer();    // created cleared: every byte 0
void clearScreenBuffer();    // every byte 0 again
void releaseScreenBuffer();  // drawing afterwards changes nothing
// The page as it is now (nullptr after releaseScreenBuffer), for tests.
const platform::Cells* screenBufferCells();

// When set, every moveTo also moves the hardware cursor to that cell.
void setCursorFollows(bool follows);
bool cursorFollowsDrawing();

void setDrawColor(int blink, int background, int foreground);
unsigned char currentDrawAttribute();
void moveTo(int column, int row);
void putCell(unsigned char character);
void putText(std::string_view text);
void repeatCell(unsigned char character, int count, int column, int row);

void fillPanel(int left, int top, int right, int bottom);       // character 0 in 0x17
void fillBackground(int left, int top, int right, int bottom);  // the blue pattern, or a panel
void drawFrame(int left, int top, int right, int bottom);       // double lines in 0x1F
void centerText(std::string_view text, int row);                // in 0x1F
// Each line at `column` on consecutive rows from `row`, in 0x17, up to the
// first empty one.
void drawTextLines(std::span<const std::string_view> lines, int column, int row);

// Fixed screen definitions: runs of one character laid end to end along a
// row, and labels with their own colours.
struct RuleRun {
  unsigned char character;
  int count;
};
struct RuleRow {
  int row;
  std::span<const RuleRun> runs;
};
struct Label {
  int row;
  int column;
  int foreground;
  int background;
  std::string_view text;
};
void drawRuleTable(std::span<const RuleRow> table, int column);  // in 0x1F
void drawLabelTable(std::span<const Label> table);

void blankStatusLine();  // row 25: 80 spaces in 0x71
void presentScreen();    // the whole page to the display

}  // namespace install
