// The horizontal menu on the memory backend.
#include "fiximp/screen/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiximp/screen/testing/memory_screen.h"

namespace fiximp {
namespace {

// A label starts two blanks after the end of the one before: "Print" at 16 has 5 letters, so
// "Import" is at 16 + 5 + 2 = 23. kLabels spells out the same row.
const std::vector<MenuItem> kItems = {
    {0, "Create", "Create new specification file"},
    {8, "Modify", "Modify existing specification file"},
    {16, "Print", "Print specification file contents"},
    {23, "Import", "Import source file into Tangrim table"},
    {31, "Length", "Verify import record length"},
    {39, "Exit", "Leave the specification editor"},
};

constexpr const char* kLabels = "Create  Modify  Print  Import  Length  Exit";

// Row 0's attributes with the item at `index` highlighted.
std::string highlighted(int index) {
  const MenuItem& item = kItems[static_cast<std::size_t>(index)];
  return std::string(static_cast<std::size_t>(item.column), '.') + std::string(item.label.size(), 'R');
}

TEST(Menu, LabelsGoOnRowZeroInNormalVideo) {
  MemoryScreen screen;
  // Text on the description row shows that drawMenu leaves that row alone.
  writeNormal(1, 0, "kept");
  drawMenu(kItems);
  EXPECT_EQ(screen.rowText(0), kLabels);
  EXPECT_EQ(screen.attributeRow(0), "");
  EXPECT_EQ(screen.rowText(1), "kept");
}

TEST(Menu, SelectingWrapsAndMovesTheHighlight) {
  struct Case {
    int current;
    int wanted;
    int chosen;
  };
  // 0 to -1 wraps to the last item and 5 to 6 to the first. 3 to 3 must keep its highlight, and -1
  // starts with nothing highlighted.
  const std::vector<Case> cases = {
      {0, 1, 1}, {1, 0, 0}, {0, -1, 5}, {5, 6, 0}, {3, 3, 3}, {-1, 2, 2},
  };
  for (const Case& c : cases) {
    MemoryScreen screen;
    drawMenu(kItems);
    // Puts up the highlight that the tested call then has to take away.
    if (c.current >= 0) selectMenuItem(kItems, -1, c.current);
    EXPECT_EQ(selectMenuItem(kItems, c.current, c.wanted), c.chosen) << c.current << " -> " << c.wanted;
    EXPECT_EQ(screen.rowText(0), kLabels);
    EXPECT_EQ(screen.attributeRow(0), highlighted(c.chosen)) << c.current << " -> " << c.wanted;
    EXPECT_EQ(screen.rowText(1), kItems[static_cast<std::size_t>(c.chosen)].description);
    EXPECT_EQ(screen.attributeRow(1), "");
  }
}

TEST(Menu, ALongerDescriptionIsClearedAway) {
  MemoryScreen screen;
  drawMenu(kItems);
  // This description has 37 characters and the next one 27, so without the clearing its last 10
  // would remain.
  int index = selectMenuItem(kItems, -1, 3);  // the longest description
  index = selectMenuItem(kItems, index, index + 1);
  EXPECT_EQ(screen.rowText(1), "Verify import record length");
}

TEST(Menu, AMoveSendsOnlyTheCellsThatChange) {
  MemoryScreen screen;
  drawMenu(kItems);
  int index = selectMenuItem(kItems, -1, 0);
  screen.resetTraffic();
  // Selecting the highlighted item again clears and redraws it, but inside one batch, so the cells
  // end as they were and none counts as changed.
  selectMenuItem(kItems, index, index);
  EXPECT_EQ(screen.updatesShown(), 1);
  EXPECT_EQ(screen.cellsChanged(), 0);
  screen.resetTraffic();
  selectMenuItem(kItems, index, 1);
  EXPECT_EQ(screen.updatesShown(), 1);
  // The two labels have 6 cells each, whose attributes change. The description row changes in at
  // most 34 cells, the longer of its two texts.
  EXPECT_LT(screen.cellsChanged(), 12 + 36);  // two labels and at most the new description
}

// Covers a letter in either case, characters that begin no label, and an extended key that carries
// a letter's code.
TEST(Menu, KeysFindTheFirstItemWithThatInitial) {
  const std::vector<std::pair<Key, int>> cases = {
      {{true, 'm'}, 1}, {{true, 'M'}, 1}, {{true, 'e'}, 5}, {{true, 'I'}, 3},
      {{true, 'x'}, -1}, {{true, '5'}, -1}, {{true, ' '}, -1}, {{false, 'C'}, -1},
  };
  for (auto [key, index] : cases) EXPECT_EQ(findMenuItemByKey(kItems, key), index) << key.code;
  // Two labels with the same initial: the earlier one wins, so "Pause" can't be reached by its
  // letter.
  const std::vector<MenuItem> twoWithP = {{0, "Print", ""}, {8, "Pause", ""}};
  EXPECT_EQ(findMenuItemByKey(twoWithP, {true, 'p'}), 0);
}

TEST(Menu, AnEmptyMenuSelectsNothing) {
  MemoryScreen screen;
  EXPECT_EQ(selectMenuItem({}, 0, 0), -1);
  EXPECT_EQ(findMenuItemByKey({}, {true, 'c'}), -1);
  EXPECT_EQ(screen.rowText(1), "");
}

}  // namespace
}  // namespace fiximp
