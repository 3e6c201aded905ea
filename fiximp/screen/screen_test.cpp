// The cell operations, on the memory backend: golden rows as strings.
#include "fiximp/screen/screen.h"

#include <gtest/gtest.h>

#include "fiximp/screen/testing/memory_screen.h"

namespace fiximp {
namespace {

// Takes a string, not a char, because ═ is several bytes in UTF-8; a count of 0 gives an empty
// string.
std::string repeat(std::string_view text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

TEST(ScreenCells, PositionedWritesLeaveTheCursorAlone) {
  MemoryScreen screen;
  // The cursor is parked away from every write below, so a write that moved it would show in the 5
  // and 7 read back.
  setCursor(5, 7);
  EXPECT_EQ(writeText(3, 2, 14, 1, "Hello"), 5);
  EXPECT_EQ(writeNormal(4, 0, "plain"), 5);
  EXPECT_EQ(writeReverse(4, 10, "bar"), 3);
  int row = -1, column = -1;
  getCursor(row, column);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(column, 7);
  EXPECT_EQ(screen.rowText(3), "  Hello");
  // Background in the high four bits, foreground in the low four: 1 * 16 + 14 = 0x1E.
  EXPECT_EQ(screen.attribute(3, 2), 0x1E);
  EXPECT_EQ(screen.rowText(4), "plain     bar");
  // A dot stands for the normal attribute and R for reverse; the ten dots include columns 5 to 9,
  // which nothing has written.
  EXPECT_EQ(screen.attributeRow(4), "..........RRR");
}

TEST(ScreenCells, WritesRunOnToTheNextRowAndStopAtTheLastCell) {
  MemoryScreen screen;
  // The result is the number of cells written. Column 77 leaves three cells in the row, so abc
  // ends it and de opens row 1.
  EXPECT_EQ(writeNormal(0, 77, "abcde"), 5);
  EXPECT_EQ(screen.rowText(0), repeat(" ", 77) + "abc");
  EXPECT_EQ(screen.rowText(1), "de");
  // Two cells remain before the end of the screen, so z is dropped and the result is 2; unlike the
  // console stream, nothing scrolls.
  EXPECT_EQ(writeNormal(kBottomRow, 78, "xyz"), 2);
  EXPECT_EQ(screen.rowText(kBottomRow), repeat(" ", 78) + "xy");
  // A start outside the screen writes nothing at all: from column -1, the part of the text that
  // would fall inside the row is not written either.
  EXPECT_EQ(writeNormal(kScreenRows, 0, "off"), 0);
  EXPECT_EQ(writeNormal(3, -1, "off"), 0);
}

TEST(ScreenCells, CharacterRunsAtTheCursor) {
  MemoryScreen screen;
  writeReverse(2, 0, "..........");
  // Both character calls start at the cursor and leave it there, so the second run overwrites the
  // first: columns 3 and 4 become yy in normal, 5 and 6 stay xx in reverse.
  setCursor(2, 3);
  writeChar('x', 4);  // keeps the reverse attribute
  EXPECT_EQ(screen.rowText(2), "...xxxx...");
  EXPECT_EQ(screen.attributeRow(2), "RRRRRRRRRR");
  writeCharAttr('y', 7, 0, 2);
  EXPECT_EQ(screen.rowText(2), "...yyxx...");
  EXPECT_EQ(screen.attributeRow(2), "RRR..RRRRR");
  CellAttr cell = readCharAttr();
  EXPECT_EQ(cell.character, 'y');
  EXPECT_EQ(cell.foreground, 7);
  EXPECT_EQ(cell.background, 0);
  int row = 0, column = 0;
  getCursor(row, column);
  EXPECT_EQ(column, 3);
}

TEST(ScreenCells, BlankingKeepsOrResetsAttributes) {
  MemoryScreen screen;
  writeReverse(6, 0, "abcdef");
  // blankCells changes characters only, while clearRow also resets the attribute. The row helpers
  // drop trailing blanks and trailing normal attributes, so a cleared row reads as an empty
  // string.
  blankCells(6, 1, 3);
  EXPECT_EQ(screen.rowText(6), "a   ef");
  EXPECT_EQ(screen.attributeRow(6), "RRRRRR");
  clearRow(6);
  EXPECT_EQ(screen.rowText(6), "");
  EXPECT_EQ(screen.attributeRow(6), "");
  writeReverse(7, 0, "x");
  clearScreen();
  EXPECT_EQ(screen.attributeRow(7), "");
}

TEST(ScreenCells, RuleIsDoubleLineAndMovesTheCursor) {
  MemoryScreen screen;
  drawRule(2);
  EXPECT_EQ(screen.rowText(2), repeat("═", 80));
  EXPECT_EQ(screen.character(2, 0), 205);
  // Starts at 9 so that the 0 expected below can only come from getCursor.
  int row = 0, column = 9;
  getCursor(row, column);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 0);
}

TEST(ScreenCursor, ShapeFollowsTheAdapterAndTheHiddenBit) {
  struct ShapeCase {
    const char* name;
    bool colour;
    bool hidden;
    CursorShape shape;
  };
  // Hiding changes the start line alone: 6 becomes 0x36 and 12 becomes 0x3C, while the end line
  // keeps its value.
  const ShapeCase cases[] = {
      {"colour, shown", true, false, {6, 7}},
      {"colour, hidden", true, true, {6 | 0x30, 7}},
      {"monochrome, shown", false, false, {12, 13}},
      {"monochrome, hidden", false, true, {12 | 0x30, 13}},
  };
  for (const ShapeCase& c : cases) {
    MemoryScreen screen(c.colour);
    // Has to come before hideCursor, because initScreen shows the cursor again.
    EXPECT_EQ(initScreen(), c.colour) << c.name;
    if (c.hidden) hideCursor();
    EXPECT_EQ(cursorShape(), c.shape) << c.name;
    EXPECT_EQ(isCursorShown(), !c.hidden) << c.name;
  }
}

TEST(ScreenCursor, InitScreenClearsAndHomes) {
  MemoryScreen screen;
  writeReverse(3, 3, "old");
  setCursor(9, 9);
  hideCursor();
  initScreen();
  EXPECT_TRUE(screen.fullScreen());
  EXPECT_EQ(screen.rowText(3), "");
  int row = -1, column = -1;
  getCursor(row, column);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
  EXPECT_TRUE(isCursorShown());
  endScreen();
  EXPECT_FALSE(screen.fullScreen());
}

TEST(SaveScreen, RestoreBringsBackCellsCursorAndVisibility) {
  struct VisibilityCase {
    const char* name;
    bool shownAtSave;
  };
  // Cells, position and visibility are all disturbed between save and restore. Only the hidden
  // case proves that visibility comes back, since showCursor changes nothing when the cursor was
  // already shown.
  for (VisibilityCase c : {VisibilityCase{"shown at save", true}, VisibilityCase{"hidden at save", false}}) {
    MemoryScreen screen;
    writeReverse(1, 0, "saved text");
    setCursor(4, 6);
    if (!c.shownAtSave) hideCursor();
    saveScreen();
    EXPECT_EQ(isCursorShown(), c.shownAtSave) << c.name;
    clearScreen();
    writeNormal(1, 0, "other");
    setCursor(20, 20);
    showCursor();
    restoreScreen();
    EXPECT_EQ(screen.rowText(1), "saved text") << c.name;
    EXPECT_EQ(screen.attributeRow(1), "RRRRRRRRRR") << c.name;
    int row = 0, column = 0;
    getCursor(row, column);
    EXPECT_EQ(row, 4) << c.name;
    EXPECT_EQ(column, 6) << c.name;
    EXPECT_EQ(isCursorShown(), c.shownAtSave) << c.name;
  }
}

TEST(SaveScreen, RestoreWithoutASavedScreenChangesNothing) {
  MemoryScreen screen;
  writeNormal(0, 0, "kept");
  restoreScreen();
  EXPECT_EQ(screen.rowText(0), "kept");
}

TEST(ScreenBatch, TheDisplayGetsOnlyTheNetChangeAtTheEnd) {
  MemoryScreen screen;
  writeNormal(24, 0, "status");
  // Keeps the first write of the row out of the counts below.
  screen.resetTraffic();
  {
    ScreenBatch outer;
    {
      // When this guard ends, the outer one is still open, so the cleared row is not shown.
      ScreenBatch inner;
      clearRow(24);
      hideCursor();
    }
    writeNormal(24, 0, "statue");
    showCursor();
    EXPECT_EQ(screen.updatesShown(), 0);
  }
  EXPECT_EQ(screen.updatesShown(), 1);
  // The two words differ in their last letter alone; the clearing in between and the hiding and
  // showing of the cursor cancel out.
  EXPECT_EQ(screen.cellsChanged(), 1);
}

TEST(ScreenBatch, WaitingForAKeyAndConsoleOutputShowEverythingFirst) {
  MemoryScreen screen;
  // Queued first, so that readKey below finds a key.
  screen.typeText("k");
  ScreenBatch batch;
  writeNormal(3, 0, "asked");
  readKey();
  EXPECT_EQ(screen.updatesShown(), 1);
  EXPECT_EQ(screen.cellsChanged(), 5);
  writeNormal(4, 0, "label");
  setCursor(5, 0);
  consoleWrite("records:10");
  EXPECT_EQ(screen.updatesShown(), 2);
  // The label was still held back, so the console write shows it along with its own ten
  // characters: 15 cells in the second update, 20 in total. The texts contain no spaces, so each
  // character counts as a changed cell.
  EXPECT_EQ(screen.cellsChanged(), 5 + 5 + 10);
  writeNormal(6, 0, "Printing");
  showScreenNow();  // a message before a long step that waits for no key
  EXPECT_EQ(screen.updatesShown(), 3);
  EXPECT_EQ(screen.cellsChanged(), 5 + 5 + 10 + 8);
}

// Keys the PC keyboard has not got reach the program as one key that no
// screen knows; the end of input is Esc, which leaves wherever it is.
TEST(Keyboard, InvalidKeysAndTheEndOfInput) {
  MemoryScreen screen;
  screen.pushInvalidKey();
  screen.typeText("a");
  screen.pushEndOfInput();
  EXPECT_EQ(readKey(), kInvalidKey);
  EXPECT_EQ(readKey(), (Key{true, 'a'}));
  EXPECT_EQ(readKey(), keys::escape);
}

}  // namespace
}  // namespace fiximp
