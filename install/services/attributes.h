// The installer's colours: PC text attributes (foreground in bits 0-3,
// background in bits 4-6, bit 7 blink) and the monochrome set that replaces
// them on a display without colours or with the option "-b&w".
#pragma once

namespace install {

// Set once at start: the monochrome attribute set is in force.
inline bool monoDisplay = false;

inline constexpr int kBlack = 0, kBlue = 1, kRed = 4, kLightGrey = 7, kWhite = 15;
inline constexpr int kBlink = 0x80;

// The attributes the screens use, as drawn on a colour display.
inline constexpr unsigned char kBackgroundPattern = 0x01;  // blue on black
inline constexpr unsigned char kPanel = 0x17;              // light grey on blue
inline constexpr unsigned char kFrame = 0x1F;              // white on blue
inline constexpr unsigned char kReverse = 0x70;            // black on light grey
inline constexpr unsigned char kStatus = 0x71;             // blue on light grey
inline constexpr unsigned char kErrorText = 0x74;          // red on light grey
inline constexpr unsigned char kBusyDots = 0xF1;           // blinking blue on light grey
inline constexpr unsigned char kFatalText = 0x4F;          // white on red
inline constexpr unsigned char kClearing = 0x07;           // light grey on black

// The monochrome attribute for a foreground colour.
unsigned char monoAttribute(int foreground);

// The attribute of setDrawColor: blink + background x 16 + foreground, or
// with monoDisplay blink + the monochrome attribute of the foreground.
unsigned char drawColour(int blink, int background, int foreground);
// The attribute of setTextColor: as given, or with monoDisplay the
// monochrome attribute of its low four bits.
unsigned char textColour(unsigned char attribute);

}  // namespace install
