/*
 * Checks terminalStyle() against a table that pairs PC attributes and colour depths with the whole
 * style expected. The two helpers start from a default TerminalStyle, so a field they do not set
 * must come back with its default value. One loop compares the rows, and a failure prints the
 * row's name.
 */
#include "platform/terminal/terminal_style.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct StyleCase {
  const char* name;
  unsigned char attribute;
  ColourDepth depth;
  TerminalStyle style;
};

TerminalStyle colours(int foreground, int background, bool bold = false, bool blink = false) {
  TerminalStyle style;
  style.foreground = foreground;
  style.background = background;
  style.bold = bold;
  style.blink = blink;
  return style;
}

// Both colours stay at -1, so these cases also require that the terminal's own colours are kept.
TerminalStyle flags(bool reverse, bool bold, bool underline, bool blink = false) {
  TerminalStyle style;
  style.reverse = reverse;
  style.bold = bold;
  style.underline = underline;
  style.blink = blink;
  return style;
}

TEST(TerminalStyle, PcAttributesOnEachKindOfTerminal) {
  using enum ColourDepth;
  // For example 0x1E: the low bits 14 are bright plus PC 6 (red and green), which is ANSI 3, or 11
  // with bright added; background PC 1 is ANSI 4.
  const StyleCase cases[] = {
      {"normal is plain text", 0x07, sixteen, {}},
      {"reverse is reverse video", 0x70, sixteen, flags(true, false, false)},
      {"normal, monochrome", 0x07, monochrome, {}},
      {"reverse, monochrome", 0x70, monochrome, flags(true, false, false)},
      {"blinking reverse", 0xF0, eight, flags(true, false, false, true)},
      {"PC blue is ANSI blue", 0x01, eight, colours(4, 0)},
      {"PC red is ANSI red", 0x04, eight, colours(1, 0)},
      {"PC cyan is ANSI cyan", 0x03, eight, colours(6, 0)},
      {"PC brown is ANSI yellow", 0x06, eight, colours(3, 0)},
      {"yellow on blue, 16 colours", 0x1E, sixteen, colours(11, 4)},
      {"yellow on blue, 8 colours: bold", 0x1E, eight, colours(3, 4, true)},
      {"bright white, 8 colours", 0x0F, eight, colours(7, 0, true)},
      {"white on red, blinking", 0xC7, eight, colours(7, 1, false, true)},
      {"underline, monochrome", 0x01, monochrome, flags(false, false, true)},
      {"bright, monochrome", 0x0F, monochrome, flags(false, true, false)},
      {"any background, monochrome", 0x17, monochrome, flags(true, false, false)},
  };
  for (const StyleCase& c : cases) EXPECT_EQ(terminalStyle(c.attribute, c.depth), c.style) << c.name;
}

}  // namespace
}  // namespace platform
