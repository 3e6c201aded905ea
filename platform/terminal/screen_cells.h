// The 80 x 25 cells of a PC text screen and its cursor, as plain data: a
// code page 437 character and a PC attribute per cell, in reading order, as
// in the PC's video memory.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kCellCount = kScreenRows * kScreenColumns;
// Bit r for row r: every row of the screen.
inline constexpr std::uint32_t kAllRows = (std::uint32_t{1} << kScreenRows) - 1;

inline constexpr unsigned char kNormalAttribute = 0x07;   // light grey on black
inline constexpr unsigned char kReverseAttribute = 0x70;  // black on light grey
inline constexpr unsigned char kBlank = ' ';

struct Cell {
  unsigned char character = kBlank;
  unsigned char attribute = kNormalAttribute;
  bool operator==(const Cell&) const = default;
};
using Cells = std::array<Cell, kCellCount>;

// Rows and columns count from 0.
struct Cursor {
  int row = 0;
  int column = 0;
  bool shown = true;
  bool operator==(const Cursor&) const = default;
};

// Foreground in the low four bits, background in the high four.
constexpr unsigned char makeAttribute(int foreground, int background) {
  return static_cast<unsigned char>(((background & 0x0F) << 4) | (foreground & 0x0F));
}

}  // namespace platform
