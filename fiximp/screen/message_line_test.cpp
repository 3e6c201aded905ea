// The message line and the text tables it shares the bottom row with.
#include "fiximp/screen/message_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiximp/screen/testing/memory_screen.h"

namespace fiximp {
namespace {

// The second item has 9 characters, so from column 71 it fills the row exactly to column 79.
const std::vector<TextItem> kStatusLine = {
    {"Fixed Length Import - Specification Editor", kMessageRow, 0},
    {"F1 = Help", kMessageRow, 71},
};
constexpr const char* kStatusText =
    "Fixed Length Import - Specification Editor                             F1 = Help";

std::string spaces(std::size_t count) { return std::string(count, ' '); }

// setStatusLine draws nothing, so SetUp also calls clearMessage; each test of this fixture starts
// with the status line on the screen and no message.
class MessageLine : public testing::Test {
 protected:
  void SetUp() override {
    setStatusLine(kStatusLine);
    clearMessage();
  }
  MemoryScreen screen;
};

TEST_F(MessageLine, MessageEndsInTheLastColumnInReverseVideo) {
  showMessage("Cannot move outside of field");  // 28 characters
  EXPECT_TRUE(isMessageShown());
  EXPECT_EQ(screen.rowText(kMessageRow), spaces(52) + "Cannot move outside of field");
  // The blanks left of the message are normal; the reverse video begins with its first character,
  // at 80 - 28 = 52.
  EXPECT_EQ(screen.attributeRow(kMessageRow), std::string(52, '.') + std::string(28, 'R'));
}

TEST_F(MessageLine, ClearingPutsTheStatusLineBack) {
  EXPECT_EQ(screen.rowText(kMessageRow), kStatusText);
  showMessage("x");
  // A one-character message still removes the whole status line, as the row is cleared before the
  // text is written.
  EXPECT_EQ(screen.rowText(kMessageRow), spaces(79) + "x");
  clearMessage();
  EXPECT_FALSE(isMessageShown());
  EXPECT_EQ(screen.rowText(kMessageRow), kStatusText);
  EXPECT_EQ(screen.attributeRow(kMessageRow), "");
}

TEST_F(MessageLine, TheStatusLineIsACopyDrawnOnlyByClearing) {
  {
    // This vector is destroyed at the end of the block, before clearMessage draws, so the items
    // must have been copied.
    const std::vector<TextItem> editorLine = {
        {"F1 = Help   F2 = Save   F3 = UpImage   F4 = DownImage   F10 = Menu", kMessageRow, 6}};
    setStatusLine(editorLine);
  }
  // Installing the new items has not touched the row yet.
  EXPECT_EQ(screen.rowText(kMessageRow), kStatusText);
  clearMessage();
  EXPECT_EQ(screen.rowText(kMessageRow),
            spaces(6) + "F1 = Help   F2 = Save   F3 = UpImage   F4 = DownImage   F10 = Menu");
}

TEST_F(MessageLine, AMessageLongerThanTheRowShowsItsStart) {
  // 81 characters: the 'b' falls in column 79 and the 'c' is cut off.
  showMessage(std::string(79, 'a') + "bc");
  EXPECT_EQ(screen.rowText(kMessageRow), std::string(79, 'a') + "b");
  // An empty message clears the row and still counts as shown, so the status line stays away until
  // clearMessage.
  showMessage("");
  EXPECT_EQ(screen.rowText(kMessageRow), "");
  EXPECT_TRUE(isMessageShown());
}

TEST_F(MessageLine, OnlyTheChangedCellsAreSent) {
  screen.resetTraffic();
  clearMessage();  // the status line is already there
  // The batch ends with one update even though no cell differs.
  EXPECT_EQ(screen.updatesShown(), 1);
  EXPECT_EQ(screen.cellsChanged(), 0);
  showMessage("Key not valid here");
  screen.resetTraffic();
  // Clearing the row and writing the same message again happen within one batch, so the cells end
  // unchanged and nothing is sent.
  showMessage("Key not valid here");
  EXPECT_EQ(screen.cellsChanged(), 0);
}

TEST(TextTable, ItemsAreWrittenInNormalVideoOverWhatIsThere) {
  MemoryScreen screen;
  // Fills the row with reversed characters, so that cells no item covers can be told from written
  // ones.
  writeReverse(22, 0, std::string(80, '#'));
  const std::vector<TextItem> hints = {
      {"Use \x11- and -\x10 to highlight selection", 22, 0},
      {"Press \x11\xD9 to make selection", 22, 54},
      {"Release 3.0", 11, 34},
  };
  drawTextTable(hints);
  EXPECT_EQ(screen.rowText(22), "Use ◄- and -► to highlight selection##################Press ◄┘ to make selection");
  // The first item covers columns 0 to 35 and the second 54 to 79, which leaves 54 - 36 = 18 cells
  // with their old character and attribute. The second item's cells are normal and, being
  // trailing, left out.
  EXPECT_EQ(screen.attributeRow(22), std::string(36, '.') + std::string(18, 'R'));
  EXPECT_EQ(screen.rowText(11), spaces(34) + "Release 3.0");
}

}  // namespace
}  // namespace fiximp
