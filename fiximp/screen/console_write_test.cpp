// The console stream and the keyboard operations, on the memory backend.
#include <gtest/gtest.h>

#include "fiximp/screen/screen.h"
#include "fiximp/screen/testing/memory_screen.h"

namespace fiximp {
namespace {

// Returns both coordinates together, so that one comparison checks the position.
std::pair<int, int> cursor() {
  int row = 0, column = 0;
  getCursor(row, column);
  return {row, column};
}

// The console passes no attribute when it puts a character, so the reverse cells stay reverse
// under the new text. The transcript holds only what went through the console stream, not the
// blanks from writeReverse.
TEST(ConsoleWrite, WritesAtTheCursorAndKeepsTheCellsAttributes) {
  MemoryScreen screen;
  writeReverse(3, 0, "          ");
  setCursor(3, 2);
  consoleWrite("abc");
  EXPECT_EQ(screen.rowText(3), "  abc");
  EXPECT_EQ(screen.attributeRow(3), "RRRRRRRRRR");
  EXPECT_EQ(cursor(), std::make_pair(3, 5));
  EXPECT_EQ(screen.transcript(), "abc");
}

TEST(ConsoleWrite, ControlCharactersMoveTheCursor) {
  struct ControlCase {
    const char* name;
    std::string_view text;
    std::string row;
    std::pair<int, int> cursor;
  };
  // In the tab case the a leaves the cursor at column 1, the tab writes blanks in columns 1 to 7,
  // and the b lands in column 8, leaving the cursor at 9.
  const ControlCase cases[] = {
      {"line end is CR LF", "ab\ncd", "ab", {1, 2}},
      {"carriage return", "abc\rX", "Xbc", {0, 1}},
      {"backspace moves, does not erase", "abc\b\bX", "aXc", {0, 2}},
      {"backspace stops at column 0", "\b\bX", "X", {0, 1}},
      {"tab to the next multiple of 8", "a\tb", "a       b", {0, 9}},
      {"bell is no cell", "a\ab", "ab", {0, 2}},
  };
  for (const ControlCase& c : cases) {
    MemoryScreen screen;
    consoleWrite(c.text);
    EXPECT_EQ(screen.rowText(0), c.row) << c.name;
    EXPECT_EQ(cursor(), c.cursor) << c.name;
  }
}

// The y fills column 79 and moves the cursor to the next row at once, so the z stands at (1, 0).
TEST(ConsoleWrite, WrapsAtColumn80) {
  MemoryScreen screen;
  setCursor(0, 78);
  consoleWrite("xyz");
  EXPECT_EQ(screen.rowText(0).substr(78), "xy");
  EXPECT_EQ(screen.rowText(1), "z");
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

// The line end on the bottom row scrolls by one: "top line" is lost, the row below it becomes row
// 0, and "bottom" moves up to make room for "next".
TEST(ConsoleWrite, ScrollsUpPastTheBottomRow) {
  MemoryScreen screen;
  writeNormal(0, 0, "top line");
  writeNormal(1, 0, "second line");
  setCursor(kBottomRow, 0);
  consoleWrite("bottom\nnext");
  EXPECT_EQ(screen.rowText(0), "second line");
  EXPECT_EQ(screen.rowText(kBottomRow - 1), "bottom");
  EXPECT_EQ(screen.rowText(kBottomRow), "next");
  EXPECT_EQ(cursor(), std::make_pair(kBottomRow, 4));
}

// The 80th character already causes the scroll; it does not wait for a further one. A full-width
// text on the bottom row therefore ends up one row higher.
TEST(ConsoleWrite, FillingTheLastCellScrollsAtOnce) {
  MemoryScreen screen;
  setCursor(kBottomRow, 0);
  consoleWrite(std::string(80, 'x'));
  EXPECT_EQ(screen.rowText(kBottomRow - 1), std::string(80, 'x'));
  EXPECT_EQ(screen.rowText(kBottomRow), "");
  EXPECT_EQ(cursor(), std::make_pair(kBottomRow, 0));
}

TEST(ConsolePrintf, FormatsTextOfAnyLength) {
  MemoryScreen screen;
  consolePrintf("%d records %s", 12345, "imported");
  EXPECT_EQ(screen.rowText(0), "12345 records imported");
  // With the line end and the bar this makes 302 characters, more than the 256-byte buffer in
  // consolePrintf holds, so the text is formatted a second time into a larger one. The first call
  // above fits the small buffer. The transcript is compared because the text wraps over several
  // rows.
  std::string longText(300, 'a');
  consolePrintf("\n%s|", longText.c_str());
  EXPECT_EQ(screen.transcript(), "12345 records imported\n" + longText + "|");
}

TEST(Keyboard, ReadKeyTakesScriptedKeysInOrder) {
  MemoryScreen screen;
  screen.pushKeys({keys::f1, keys::enter});
  screen.typeText("a");
  EXPECT_TRUE(keyAvailable());
  EXPECT_EQ(readKey(), keys::f1);
  EXPECT_EQ(readKey(), keys::enter);
  EXPECT_EQ(readKey(), (Key{true, 'a'}));
  EXPECT_FALSE(keyAvailable());
  // With the script used up, a read throws instead of waiting, so a test that asks for too many
  // keys fails rather than hangs.
  EXPECT_THROW(readKey(), ScriptedKeysExhausted);
}

// awaitKey only waits: the count of keys is still 1 afterwards, and readKey gets the same key.
TEST(Keyboard, AwaitKeyLeavesTheKeyForReadKey) {
  MemoryScreen screen;
  screen.typeText("c");
  awaitKey();
  EXPECT_EQ(screen.keysLeft(), 1u);
  EXPECT_EQ(readKey(), (Key{true, 'c'}));
  EXPECT_THROW(awaitKey(), ScriptedKeysExhausted);
}

// readKey has no separate result for the end of input, so its callers see an ordinary Esc.
TEST(Keyboard, EndOfInputReadsAsEsc) {
  MemoryScreen screen;
  screen.pushEndOfInput();
  EXPECT_EQ(readKey(), keys::escape);
}

// The first call takes F10 and leaves Enter for the second. An empty text writes no line of its
// own, so the second prompt follows directly in row 2.
TEST(Keyboard, WaitForKeyWritesTheTextAndTakesOneKey) {
  MemoryScreen screen;
  screen.pushKeys({keys::f10, keys::enter});
  waitForKey("Table exists");
  EXPECT_EQ(screen.transcript(), "Table exists\nPress any key to continue....\n");
  EXPECT_EQ(screen.rowText(0), "Table exists");
  EXPECT_EQ(screen.rowText(1), "Press any key to continue....");
  EXPECT_EQ(screen.keysLeft(), 1u);
  waitForKey("");
  EXPECT_EQ(screen.rowText(2), "Press any key to continue....");
}

// The bell reaches the transcript as a character, but neither moves the cursor nor fills a cell.
TEST(Keyboard, BeepRingsWithoutTouchingCells) {
  MemoryScreen screen;
  beep();
  beep();
  EXPECT_EQ(screen.bellCount(), 2);
  EXPECT_EQ(screen.transcript(), "\a\a");
  EXPECT_EQ(cursor(), std::make_pair(0, 0));
}

}  // namespace
}  // namespace fiximp
