// The shared cell buffer: runs wrap from row to row and stop at the last
// cell, and the changed-row note says exactly which rows a write touched.
#include "platform/terminal/cell_buffer.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CellBuffer, RunsWrapToTheNextRowAndStopAtTheLastCell) {
  CellBuffer buffer;
  buffer.takeChangedRows();
  EXPECT_EQ(buffer.put(3, 78, 'x', 0x1F, 4), 4);
  EXPECT_EQ(buffer.at(3, 79), (Cell{'x', 0x1F}));
  EXPECT_EQ(buffer.at(4, 1), (Cell{'x', 0x1F}));
  EXPECT_EQ(buffer.at(4, 2), Cell{});
  EXPECT_EQ(buffer.takeChangedRows(), (1u << 3) | (1u << 4));

  EXPECT_EQ(buffer.put(24, 78, 'y', std::nullopt, 5), 2);  // cut at the last cell
  EXPECT_EQ(buffer.at(24, 79), (Cell{'y', kNormalAttribute}));
  EXPECT_EQ(buffer.at(0, 0), Cell{});
  EXPECT_EQ(buffer.put(25, 0, 'z', 0x70, 1), 0);  // off the screen
  EXPECT_EQ(buffer.takeChangedRows(), 1u << 24);
}

TEST(CellBuffer, FillScrollAndAssignMarkEveryRow) {
  CellBuffer buffer;
  buffer.put(1, 0, 'a', 0x17, 1);
  buffer.takeChangedRows();
  buffer.scrollUp(0x70);
  EXPECT_EQ(buffer.at(0, 0), (Cell{'a', 0x17}));
  EXPECT_EQ(buffer.at(24, 40), (Cell{kBlank, 0x70}));
  EXPECT_EQ(buffer.takeChangedRows(), kAllRows);
  buffer.fill(0x01);
  EXPECT_EQ(buffer.at(0, 0), (Cell{kBlank, 0x01}));
  EXPECT_EQ(buffer.takeChangedRows(), kAllRows);
  EXPECT_EQ(buffer.takeChangedRows(), 0u);
}

}  // namespace
}  // namespace platform
