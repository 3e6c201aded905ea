// How a PC text attribute looks on a terminal.
#pragma once

namespace platform {

// Terminal colour numbers are in ANSI order (1 red, 4 blue); -1 is the
// terminal's own default colour.
struct TerminalStyle {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool operator==(const TerminalStyle&) const = default;
};

// What the terminal can show: no colours (monochrome: NO_COLOR set or fewer
// than 8 colours), the 8 colours with bright as bold, or 16 colours.
enum class ColourDepth { monochrome, eight, sixteen };

// The style of a PC attribute: foreground in the low four bits (bit 3
// bright), background in bits 4-6, bit 7 blink. The two attributes the
// program uses everywhere keep the terminal's own colours: normal (0x07) is
// plain text and reverse (0x70) is reverse video.
TerminalStyle terminalStyle(unsigned char attribute, ColourDepth depth);

}  // namespace platform
