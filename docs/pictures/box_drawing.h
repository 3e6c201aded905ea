// The line-drawing characters of the PC character set (single and double
// frames) as lines in a cell, so that a picture of a screen joins its frames
// whatever font shows it.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace pictures {

// How a character reaches each edge of its cell: 0 not, 1 with a single
// line, 2 with a double line.
struct BoxArms {
  int up = 0;
  int right = 0;
  int down = 0;
  int left = 0;
  bool operator==(const BoxArms&) const = default;
};

// The arms of a line-drawing character given as UTF-8 (U+2500 to U+256C, the
// ones the PC character set has); nullopt for any other character.
std::optional<BoxArms> boxArmsOf(std::string_view character);

// A straight line, horizontal or vertical, in the cell's own units.
struct Segment {
  int x1, y1, x2, y2;
  bool operator==(const Segment&) const = default;
};

// The lines that draw `arms` in a cell `width` x `height` units with its top
// left corner at (0, 0); the two lines of a double arm are `gap` units either
// side of the cell's centre line. Double lines meet as frames do: a corner
// turns, a tee opens its side, a cross leaves four corners.
std::vector<Segment> boxSegments(const BoxArms& arms, int width, int height, int gap);

}  // namespace pictures
