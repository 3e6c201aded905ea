// The screen library on the display in memory: cell addressing, the
// monochrome attribute set, and the geometry of the composite screens.
#include <gtest/gtest.h>

#include "install/services/attributes.h"
#include "install/services/direct_output.h"
#include "install/services/screen_buffer.h"
#include "install/services/screen_layouts.h"
#include "install/services/screen_session.h"
#include "install/services/testing/memory_display.h"

namespace install {
namespace {

using testing::MemoryDisplay;

// Reads the page, not the display, so a test can check drawing without presentScreen. The page
// must be allocated, as screenBufferCells returns nullptr otherwise.
const platform::Cell& bufferCell(int column, int row) {
  return (*screenBufferCells())[(row - 1) * 80 + column - 1];
}

TEST(ScreenBuffer, WritesPastTheLastCellContinueAtTheTopLeft) {
  MemoryDisplay display;
  setDrawColor(0, kBlue, kWhite);
  // Column 75 of row 25 is index 1994, so A to F fill the cells up to index 1999, and G and H wrap
  // to 0 and 1.
  moveTo(75, 25);
  putText("ABCDEFGH");
  EXPECT_EQ(bufferCell(80, 25).character, 'F');
  EXPECT_EQ(bufferCell(1, 1).character, 'G');
  EXPECT_EQ(bufferCell(2, 1), (platform::Cell{'H', 0x1F}));

  moveTo(1, 26);  // index 2000 is index 0
  putCell('x');
  EXPECT_EQ(bufferCell(1, 1).character, 'x');
  repeatCell('=', 3, 79, 3);  // a run longer than the row goes on at the next
  EXPECT_EQ(bufferCell(1, 4).character, '=');
}

TEST(ScreenBuffer, NothingReachesTheDisplayBeforePresentScreen) {
  MemoryDisplay display;
  setCursorFollows(false);
  fillPanel(1, 1, 80, 25);
  // The display still has the attribute it held before the fill, although the page is already in
  // 0x17.
  EXPECT_EQ(display.attributeAt(40, 12), 0x07);
  setCursorFollows(true);
  presentScreen();
  EXPECT_EQ(display.attributeAt(40, 12), 0x17);
  EXPECT_EQ(display.characterAt(40, 12), 0);
}

TEST(ScreenBuffer, CursorFollowsOnlyWhenAsked) {
  MemoryDisplay display;
  setCursorFollows(false);
  moveTo(10, 5);
  EXPECT_EQ(display.cursorColumn(), 1);
  setCursorFollows(true);
  // The same cell again: the draw position does not change, so the flag alone accounts for the
  // cursor's move.
  moveTo(10, 5);
  EXPECT_EQ(display.cursorColumn(), 10);
  EXPECT_EQ(display.cursorRow(), 5);
}

TEST(Attributes, MonochromeSetReplacesEveryAttributeInUse) {
  struct Case {
    unsigned char colour;
    unsigned char mono;
  };
  // The monochrome value depends on the foreground, not the background: 0x1F and 0x4F share
  // foreground 15 and both give 0x0A. The blink bit is kept, so 0xF1 becomes 0xF0.
  const Case cases[] = {{0x1F, 0x0A}, {0x17, 0x02}, {0x71, 0x70}, {0x74, 0x70}, {0xF1, 0xF0},
                        {0x4F, 0x0A}, {0x07, 0x02}, {0x70, 0x70}, {0x01, 0x70}};
  MemoryDisplay display;
  for (const Case& c : cases) {
    monoDisplay = false;
    setDrawColor(c.colour & 0x80, (c.colour >> 4) & 7, c.colour & 0x0F);
    EXPECT_EQ(currentDrawAttribute(), c.colour) << std::hex << int(c.colour);
    EXPECT_EQ(textColour(c.colour), c.colour);
    monoDisplay = true;
    setDrawColor(c.colour & 0x80, (c.colour >> 4) & 7, c.colour & 0x0F);
    EXPECT_EQ(currentDrawAttribute(), c.mono) << "setDrawColor of " << std::hex << int(c.colour);
    // textColour is checked without the blink bit: 0xF1 goes in as 0x71 and must come out as 0x70.
    EXPECT_EQ(textColour(c.colour & 0x7F), c.mono & 0x7F) << "setTextColor of " << std::hex << int(c.colour);
  }
  const unsigned char map[16] = {0x70, 0x70, 0x02, 0x02, 0x70, 0x02, 0x02, 0x02,
                                 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A};
  for (int foreground = 0; foreground < 16; ++foreground) EXPECT_EQ(monoAttribute(foreground), map[foreground]);
}

TEST(Attributes, MonochromeBackgroundIsABlankPanel) {
  MemoryDisplay display;
  fillBackground(1, 1, 2, 1);
  EXPECT_EQ(bufferCell(1, 1), (platform::Cell{0xB0, 0x01}));
  monoDisplay = true;
  // Through the monochrome mapping the pattern's 0x01 would become 0x70. The panel's 0x17 becomes
  // 0x02 instead, with character 0 in place of the pattern.
  fillBackground(1, 1, 2, 1);
  EXPECT_EQ(bufferCell(1, 1), (platform::Cell{0, 0x02}));
}

TEST(CompositeScreens, CenterTextStartsAtHalfTheRestTruncated) {
  MemoryDisplay display;
  centerText(" TANGRIM INSTALLATION ", 2);  // 22 characters
  EXPECT_EQ(bufferCell(29, 2).character, ' ');
  EXPECT_EQ(bufferCell(30, 2).character, 'T');
  EXPECT_EQ(bufferCell(28, 2).character, 0);
  // (80 - 13) / 2 is 33.5, truncated to column 33, so the R stands in column 34.
  centerText(" Release 3.5 ", 20);  // 13 characters
  EXPECT_EQ(bufferCell(33, 20).character, ' ');
  EXPECT_EQ(bufferCell(34, 20), (platform::Cell{'R', 0x1F}));
}

TEST(CompositeScreens, BusyBoxGeometryAndBlinkingDots) {
  MemoryDisplay display;
  // The left border is at (80 - 21) / 2 = 29 and the right one at 29 + 21 = 50, so column 28 still
  // shows the background.
  showBusyBox(" Copying files   ", true, false);  // 17 characters
  EXPECT_EQ(display.characterAt(29, 10), 0xC9);
  EXPECT_EQ(display.characterAt(50, 14), 0xBC);
  EXPECT_EQ(display.characterAt(28, 12), 0xB0);
  EXPECT_EQ(display.textAt(31, 12, 14), " Copying files");
  EXPECT_EQ(display.attributeAt(32, 12), 0x71);
  EXPECT_EQ(display.textAt(45, 12, 4), "... ");
  for (int column = 45; column <= 48; ++column) EXPECT_EQ(display.attributeAt(column, 12), 0xF1) << column;
  // The blinking run ends in column 48, so column 49 keeps the panel's colour between the text and
  // the border.
  EXPECT_EQ(display.attributeAt(49, 12), 0x17);
  EXPECT_EQ(display.attributeAt(1, 25), 0x71);  // the status line

  showBusyBox(" Please insert Disk 1 into drive A ", false, true);
  EXPECT_EQ(display.characterAt(1, 25), 0xB0);  // full height: no status line
  EXPECT_EQ(display.textAt(40, 14, 3), "\u2550\u2550\u2550");
}

TEST(CompositeScreens, MenuScreenFramesAndTitleBox) {
  MemoryDisplay display;
  drawMenuScreen(" TITLE ", {upperFrame(), kUpperFrameTitleRow, {}});
  presentScreen();
  EXPECT_EQ(display.characterAt(1, 2), 0xC9);
  EXPECT_EQ(display.characterAt(35, 2), 0xCD);
  EXPECT_EQ(display.textAt(36, 2, 7), " TITLE ");  // (80 - 7) / 2
  EXPECT_EQ(display.characterAt(43, 2), 0xCD);
  EXPECT_EQ(display.characterAt(79, 2), 0xBB);
  EXPECT_EQ(display.characterAt(80, 2), 0xB0);
  EXPECT_EQ(display.characterAt(1, 8), 0xCC);
  EXPECT_EQ(display.characterAt(79, 21), 0xB9);
  EXPECT_EQ(display.characterAt(1, 23), 0xC8);
  EXPECT_EQ(display.characterAt(1, 5), 0xBA);
  EXPECT_EQ(display.characterAt(40, 5), ' ');
  // The frame's side rows write their spaces in the frame's colour, so the interior is 0x1F and
  // not a panel's 0x17.
  EXPECT_EQ(display.attributeAt(40, 5), 0x1F);
  EXPECT_EQ(display.characterAt(80, 5), 0xB0);
  EXPECT_EQ(display.characterAt(1, 1), 0xB0);

  drawMenuScreen(" T ", {lowerFrame(), kLowerFrameTitleRow, {}});
  presentScreen();
  for (int row : {4, 6, 21}) EXPECT_EQ(display.characterAt(1, row), 0xCC) << row;
  EXPECT_EQ(display.characterAt(1, 1), 0xC9);
  EXPECT_EQ(display.characterAt(39, 1), 'T');  // (80 - 3) / 2 = 38

  // Nothing is cleared here: the box goes over the menu page, and its panel must replace the 0x1F
  // interior with 0x17.
  drawTitleBox(2, 3, 79, 20, " X ");
  presentScreen();
  EXPECT_EQ(display.characterAt(2, 3), 0xC9);
  EXPECT_EQ(display.textAt(33, 20, 13), " Release 3.5 ");
  EXPECT_EQ(display.attributeAt(10, 10), 0x17);
}

TEST(DirectOutput, PrintAtClearsTheRowAndWritesWhiteOnRed) {
  MemoryDisplay display;
  setTextColor(0x71);
  moveTo(1, 2);
  writeDirect("old text that goes");
  printAt("Cannot open file X ", 2, 2);
  EXPECT_EQ(display.rowAt(2), " Cannot open file X");
  EXPECT_EQ(display.attributeAt(2, 2), 0x4F);
  // The message takes columns 2 to 20. The rest of the row must be cleared in 0x07, not in the
  // 0x71 set before.
  EXPECT_EQ(display.attributeAt(30, 2), 0x07);
  EXPECT_FALSE(display.cursor().shown);

  setTextColor(0x71);
  putCharDirect('Y', 3, 10, 5);
  EXPECT_EQ(display.textAt(10, 5, 3), "YYY");
  // The cursor rests on the last of the three characters, not on the cell after it.
  EXPECT_EQ(display.cursorColumn(), 12);
}

TEST(DirectOutput, CursorShapeFollowsTheAdapter) {
  {
    // The inner scope ends the colour display before the monochrome one is set up.
    MemoryDisplay colour;
    EXPECT_EQ(cursorScanLines(), (CursorScanLines{6, 7}));
  }
  MemoryDisplay mono(false);
  EXPECT_EQ(cursorScanLines(), (CursorScanLines{12, 13}));
}

TEST(ScreenSession, MonochromeRestoreGivesTheStartAttributeBack) {
  MemoryDisplay display;
  initScreen();
  // initScreen has to come first: it remembers the start attribute, and restoreDisplay recolours
  // with it only while monoDisplay is true.
  monoDisplay = true;
  restoreDisplay();
  EXPECT_EQ(display.attributeAt(5, 5), 0x07);
  EXPECT_TRUE(display.cursor().shown);
}

}  // namespace
}  // namespace install
