// The colours a picture of a screen is drawn in: terminal colour numbers as
// the PC's own display showed them (the sixteen colours of its text modes,
// in the terminal's order: 1 red, 4 blue), and the rest of the 256-colour
// palette as terminals draw it.
#pragma once

#include <string>

namespace pictures {

// The colour used for the terminal's default colour (-1) and for a colour
// given as red, green and blue: the PC's grey text on black.
inline constexpr int kDefaultForeground = 7;
inline constexpr int kDefaultBackground = 0;

// "#rrggbb" for a colour number 0-255; other numbers are taken as `fallback`.
std::string rgbOfColour(int colour, int fallback);

}  // namespace pictures
