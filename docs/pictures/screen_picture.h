// A picture of a terminal screen as SVG, drawn from the cells a capture of
// the terminal reads back (character and style of each): the background of
// each cell, its character in its colour, frames and shades drawn as lines
// and areas so that they join whatever font shows the text, and the cursor.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/tmux_session.h"

namespace pictures {

using platform::testing::StyledCell;

struct CursorCell {
  int row = 0;
  int column = 0;
};

struct ScreenCapture {
  std::vector<std::vector<StyledCell>> rows;
  std::optional<CursorCell> cursor;  // where it is shown, if it is
};

// A cell's colours once its style is applied: the terminal's default
// colours as the PC's grey on black, reverse video swapped, bold as bright.
struct CellColours {
  int foreground;
  int background;
  bool operator==(const CellColours&) const = default;
};
CellColours coloursOf(const StyledCell& cell);

// The SVG document, `title` its accessible name. The same capture always
// gives the same bytes.
std::string svgOfScreen(const ScreenCapture& capture, std::string_view title);

}  // namespace pictures
