/*
 * Splits a PC attribute byte into the style a terminal is to show. Normal and reverse video keep
 * the style's default colours; other attributes go by colour depth, and bold and blink are added
 * last.
 */
#include "platform/terminal/terminal_style.h"

namespace platform {
namespace {

constexpr int kNormal = 0x07, kReverse = 0x70;
constexpr int kBright = 0x08, kBlink = 0x80;
constexpr int kUnderline = 0x01;  // what a monochrome adapter underlines

// The PC numbers colours blue-green-red from bit 0; ANSI red-green-blue.
// This is the one place where the two orders meet.
int ansiColour(int pcColour) {
  // Bits 0 and 2 change places: PC blue 1 becomes 4, and PC red 4 becomes 1.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pcColour & 7];
}

TerminalStyle monochromeStyle(int foreground, int background) {
  TerminalStyle style;
  style.reverse = background != 0;
  style.underline = background == 0 && (foreground & 7) == kUnderline;
  return style;
}

TerminalStyle colourStyle(int foreground, int background, ColourDepth depth) {
  TerminalStyle style;
  style.foreground = ansiColour(foreground);
  // With sixteen colours light red, 12, becomes 1 + 8 = 9; at other depths bold shows it instead.
  if ((foreground & kBright) != 0 && depth == ColourDepth::sixteen) style.foreground += 8;
  style.background = ansiColour(background);
  return style;
}

}  // namespace

TerminalStyle terminalStyle(unsigned char attribute, ColourDepth depth) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 7;
  TerminalStyle style;
  // The blink bit is masked off, so 0xF0 is reverse too.
  if ((attribute & 0x7F) == kReverse) {
    style.reverse = true;
  } else if ((attribute & 0x7F) != kNormal) {
    style = depth == ColourDepth::monochrome ? monochromeStyle(foreground, background)
                                             : colourStyle(foreground, background, depth);
  }
  style.bold = (foreground & kBright) != 0 && depth != ColourDepth::sixteen;
  style.blink = (attribute & kBlink) != 0;
  return style;
}

}  // namespace platform
