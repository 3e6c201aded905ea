/*
 * Changes the screen's cells and marks the rows touched in changed_, which takeChangedRows() hands
 * over and clears. A change made without its mark would be missed by whoever relies on those bits.
 */
#include "fiximp/screen/cell_screen.h"

#include <algorithm>
#include <utility>

namespace fiximp {

int CellScreen::put(int row, int column, unsigned char character,
                    std::optional<unsigned char> attribute, int count) {
  if (!inside(row, column) || count <= 0) return 0;
  int first = index(row, column);
  int last = std::min(first + count, kCellCount);
  for (int i = first; i < last; ++i) {
    cells_[i].character = character;
    if (attribute) cells_[i].attribute = *attribute;
  }
  // last is one past the run, hence the - 1: 100 cells from (2, 70) cover indexes 230 to 329 and
  // mark rows 2 to 4.
  for (int r = row; r <= (last - 1) / kScreenColumns; ++r) touch(r);
  return last - first;
}

void CellScreen::set(int row, int column, Cell cell) {
  if (!inside(row, column)) return;
  cells_[index(row, column)] = cell;
  touch(row);
}

void CellScreen::fill(unsigned char attribute) {
  cells_.fill(Cell{kBlank, attribute});
  changed_ = platform::kAllConsoleRows;
}

void CellScreen::scrollUp(unsigned char attribute) {
  // A forward copy is right for this overlap, because the target starts before the source.
  std::copy(cells_.begin() + kScreenColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kScreenColumns, cells_.end(), Cell{kBlank, attribute});
  changed_ = platform::kAllConsoleRows;
}

void CellScreen::assign(const Cells& cells) {
  cells_ = cells;
  changed_ = platform::kAllConsoleRows;
}

std::uint32_t CellScreen::takeChangedRows() { return std::exchange(changed_, 0); }

}  // namespace fiximp
