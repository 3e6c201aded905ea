// The 80 x 25 cells of the text screen as plain data: a code page 437
// character and a PC attribute per cell, in reading order, as in the PC's
// video memory.
#pragma once

#include <cstdint>
#include <optional>

#include "fiximp/screen/screen.h"
#include "platform/console.h"

namespace fiximp {

using Cell = platform::ConsoleCell;
using Cells = platform::ConsoleCells;
static_assert(kScreenRows == platform::kConsoleRows && kScreenColumns == platform::kConsoleColumns);

inline constexpr int kCellCount = kScreenRows * kScreenColumns;
inline constexpr unsigned char kNormalAttribute = 0x07;
inline constexpr unsigned char kReverseAttribute = 0x70;
inline constexpr unsigned char kBlank = ' ';

// Foreground in the low four bits, background in the high four.
constexpr unsigned char makeAttribute(int foreground, int background) {
  return static_cast<unsigned char>(((background & 0x0F) << 4) | (foreground & 0x0F));
}

class CellScreen {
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
  std::uint32_t changed_ = platform::kAllConsoleRows;
};

}  // namespace fiximp
