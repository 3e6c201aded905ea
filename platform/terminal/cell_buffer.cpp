/*
 * Stores screen cells and marks the rows each write reaches in changed_, a mask that
 * takeChangedRows hands out and clears, so a change is reported only once.
 */
#include "platform/terminal/cell_buffer.h"

#include <algorithm>
#include <utility>

namespace platform {

int CellBuffer::put(int row, int column, unsigned char character,
                    std::optional<unsigned char> attribute, int count) {
  if (!inside(row, column) || count <= 0) return 0;
  int first = index(row, column);
  int last = std::min(first + count, kCellCount);
  for (int i = first; i < last; ++i) {
    cells_[i].character = character;
    if (attribute) cells_[i].attribute = *attribute;
  }
  // Using last - 1 keeps a run that ends in column 79 from marking the next row. Four cells from
  // (3, 78) cover indices 318 to 321, so rows 3 and 4.
  for (int r = row; r <= (last - 1) / kScreenColumns; ++r) touch(r);
  return last - first;
}

void CellBuffer::set(int row, int column, Cell cell) {
  if (!inside(row, column)) return;
  cells_[index(row, column)] = cell;
  touch(row);
}

void CellBuffer::fill(unsigned char attribute) {
  cells_.fill(Cell{kBlank, attribute});
  changed_ = kAllRows;
}

void CellBuffer::scrollUp(unsigned char attribute) {
  std::copy(cells_.begin() + kScreenColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kScreenColumns, cells_.end(), Cell{kBlank, attribute});
  changed_ = kAllRows;
}

void CellBuffer::assign(const Cells& cells) {
  cells_ = cells;
  changed_ = kAllRows;
}

std::uint32_t CellBuffer::takeChangedRows() { return std::exchange(changed_, 0); }

}  // namespace platform
