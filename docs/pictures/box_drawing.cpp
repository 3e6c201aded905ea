#include "docs/pictures/box_drawing.h"

#include <array>

namespace pictures {
namespace {

struct BoxCharacter {
  char32_t code;
  BoxArms arms;  // up, right, down, left
};

constexpr std::array<BoxCharacter, 40> kBoxCharacters{{
    {U'─', {0, 1, 0, 1}}, {U'│', {1, 0, 1, 0}}, {U'┌', {0, 1, 1, 0}}, {U'┐', {0, 0, 1, 1}},
    {U'└', {1, 1, 0, 0}}, {U'┘', {1, 0, 0, 1}}, {U'├', {1, 1, 1, 0}}, {U'┤', {1, 0, 1, 1}},
    {U'┬', {0, 1, 1, 1}}, {U'┴', {1, 1, 0, 1}}, {U'┼', {1, 1, 1, 1}}, {U'═', {0, 2, 0, 2}},
    {U'║', {2, 0, 2, 0}}, {U'╒', {0, 2, 1, 0}}, {U'╓', {0, 1, 2, 0}}, {U'╔', {0, 2, 2, 0}},
    {U'╕', {0, 0, 1, 2}}, {U'╖', {0, 0, 2, 1}}, {U'╗', {0, 0, 2, 2}}, {U'╘', {1, 2, 0, 0}},
    {U'╙', {2, 1, 0, 0}}, {U'╚', {2, 2, 0, 0}}, {U'╛', {1, 0, 0, 2}}, {U'╜', {2, 0, 0, 1}},
    {U'╝', {2, 0, 0, 2}}, {U'╞', {1, 2, 1, 0}}, {U'╟', {2, 1, 2, 0}}, {U'╠', {2, 2, 2, 0}},
    {U'╡', {1, 0, 1, 2}}, {U'╢', {2, 0, 2, 1}}, {U'╣', {2, 0, 2, 2}}, {U'╤', {0, 2, 1, 2}},
    {U'╥', {0, 1, 2, 1}}, {U'╦', {0, 2, 2, 2}}, {U'╧', {1, 2, 0, 2}}, {U'╨', {2, 1, 0, 1}},
    {U'╩', {2, 2, 0, 2}}, {U'╪', {1, 2, 1, 2}}, {U'╫', {2, 1, 2, 1}}, {U'╬', {2, 2, 2, 2}},
}};

// The code point of a character of three UTF-8 bytes, else 0.
char32_t threeByteCode(std::string_view text) {
  if (text.size() != 3) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
  if ((byte(0) & 0xF0) != 0xE0 || (byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80) return 0;
  return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
}

// One axis of the cell seen from one arm: `along` runs from the arm's edge
// toward the centre, `across` is the axis of the two perpendicular arms.
struct Axis {
  int arm;           // the arm drawn
  int opposite;      // the arm on the far side of the centre
  int before;        // the perpendicular arm on the minus side (up or left)
  int after;         // the perpendicular arm on the plus side (down or right)
  int sign;          // -1: the arm is on the minus side, +1 on the plus side
  int centre;        // the centre along the arm
  int edge;          // where the arm meets the cell's edge
  int crossCentre;   // the centre across the arm
};

// Where a line of the arm stops, seen along it. `facing` is the
// perpendicular arm on the line's side of the centre.
int stopOfDoubleLine(const Axis& axis, int facing, int gap) {
  if (facing == 2) return axis.centre + axis.sign * gap;  // opens toward that arm
  if (axis.opposite == 2) return axis.centre;             // runs on through the centre
  if (axis.before == 2 || axis.after == 2) return axis.centre - axis.sign * gap;  // a corner's outer line
  return axis.centre;
}

int stopOfSingleLine(const Axis& axis, int gap) {
  const bool doubleBefore = axis.before == 2, doubleAfter = axis.after == 2;
  if (doubleBefore && doubleAfter) return axis.centre + axis.sign * gap;  // meets the nearer line
  if (doubleBefore || doubleAfter) return axis.centre - axis.sign * gap;  // reaches the farther one
  return axis.centre;
}

// The lines of one arm, in (along, across) pairs turned into a segment by
// `place`.
template <typename Place>
void addArm(const Axis& axis, int gap, std::vector<Segment>& out, Place place) {
  if (axis.arm == 1) {
    out.push_back(place(axis.edge, stopOfSingleLine(axis, gap), axis.crossCentre));
  } else if (axis.arm == 2) {
    out.push_back(place(axis.edge, stopOfDoubleLine(axis, axis.before, gap), axis.crossCentre - gap));
    out.push_back(place(axis.edge, stopOfDoubleLine(axis, axis.after, gap), axis.crossCentre + gap));
  }
}

}  // namespace

std::optional<BoxArms> boxArmsOf(std::string_view character) {
  const char32_t code = threeByteCode(character);
  for (const BoxCharacter& box : kBoxCharacters)
    if (box.code == code) return box.arms;
  return std::nullopt;
}

std::vector<Segment> boxSegments(const BoxArms& arms, int width, int height, int gap) {
  const int cx = width / 2, cy = height / 2;
  std::vector<Segment> out;
  const auto horizontal = [](int from, int to, int y) { return Segment{from, y, to, y}; };
  const auto vertical = [](int from, int to, int x) { return Segment{x, from, x, to}; };
  addArm({arms.left, arms.right, arms.up, arms.down, -1, cx, 0, cy}, gap, out, horizontal);
  addArm({arms.right, arms.left, arms.up, arms.down, +1, cx, width, cy}, gap, out, horizontal);
  addArm({arms.up, arms.down, arms.left, arms.right, -1, cy, 0, cx}, gap, out, vertical);
  addArm({arms.down, arms.up, arms.left, arms.right, +1, cy, height, cx}, gap, out, vertical);
  return out;
}

}  // namespace pictures
