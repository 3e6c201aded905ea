#include "docs/pictures/terminal_palette.h"

#include <array>
#include <cstdio>

namespace pictures {
namespace {

// The PC's sixteen text colours in terminal order: black, red, green,
// brown (the PC's dark yellow), blue, magenta, cyan, light grey, then the
// bright ones.
constexpr std::array<unsigned, 16> kPcColours{
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

// Colours 16-231 are a 6 x 6 x 6 cube, 232-255 a ramp of greys.
unsigned paletteColour(int colour) {
  if (colour < 16) return kPcColours[static_cast<std::size_t>(colour)];
  if (colour < 232) {
    constexpr std::array<unsigned, 6> kLevels{0, 95, 135, 175, 215, 255};
    const int index = colour - 16;
    return kLevels[static_cast<std::size_t>(index / 36)] << 16 | kLevels[static_cast<std::size_t>(index / 6 % 6)] << 8 |
           kLevels[static_cast<std::size_t>(index % 6)];
  }
  const unsigned grey = 8 + 10 * static_cast<unsigned>(colour - 232);
  return grey << 16 | grey << 8 | grey;
}

}  // namespace

std::string rgbOfColour(int colour, int fallback) {
  if (colour < 0 || colour > 255) colour = fallback;
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", paletteColour(colour));
  return text;
}

}  // namespace pictures
