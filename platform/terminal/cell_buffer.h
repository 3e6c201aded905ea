// The cells of a text screen with the writes every screen layer needs: runs
// that wrap from row to row, fills, scrolling, and a note of the rows that
// changed since they were last shown.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/terminal/screen_cells.h"

namespace platform {

class CellBuffer {
 public:
  static bool inside(int row, int column) {
    return row >= 0 && row < kScreenRows && column >= 0 && column < kScreenColumns;
  }

  // The cell at (row, column), which must be inside().
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }

  // Writes `count` cells from (row, column) on in reading order: a run that
  // passes column 79 goes on at the next row, one that passes the last cell
  // is cut there. No attribute keeps each cell's own. Returns the number of
  // cells written (0 when the start is off the screen).
  int put(int row, int column, unsigned char character, std::optional<unsigned char> attribute,
          int count);
  void set(int row, int column, Cell cell);

  // Every cell blank with `attribute`.
  void fill(unsigned char attribute);
  // Moves rows 1-24 up one row; the bottom row becomes blanks in `attribute`.
  void scrollUp(unsigned char attribute);

  const Cells& cells() const { return cells_; }
  void assign(const Cells& cells);

  // The rows changed since the last call (bit r for row r).
  std::uint32_t takeChangedRows();

 private:
  static int index(int row, int column) { return row * kScreenColumns + column; }
  void touch(int row) { changed_ |= std::uint32_t{1} << row; }

  Cells cells_{};
  std::uint32_t changed_ = kAllRows;
};

}  // namespace platform
