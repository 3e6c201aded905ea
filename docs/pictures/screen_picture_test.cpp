#include "docs/pictures/screen_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "docs/pictures/terminal_palette.h"

namespace pictures {
namespace {

using platform::testing::parseStyledCapture;

StyledCell cell(int foreground, int background, bool bold = false, bool reverse = false) {
  StyledCell c;
  c.text = "x";
  c.foreground = foreground;
  c.background = background;
  c.bold = bold;
  c.reverse = reverse;
  return c;
}

TEST(ScreenPicture, CellsTakeThePcColours) {
  struct Case {
    const char* name;
    StyledCell cell;
    CellColours colours;
  };
  const Case cases[] = {
      {"the terminal's defaults are grey on black", cell(-1, -1), {7, 0}},
      {"colours as given", cell(15, 4), {15, 4}},
      {"bold makes a dark colour bright", cell(3, 1, true), {11, 1}},
      {"bold leaves a bright one", cell(14, 1, true), {14, 1}},
      {"reverse video of the defaults is black on grey", cell(-1, -1, false, true), {0, 7}},
      {"reverse video swaps colours", cell(1, 6, false, true), {6, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(coloursOf(c.cell), c.colours) << c.name;
  EXPECT_EQ(rgbOfColour(4, 0), "#0000aa");
  EXPECT_EQ(rgbOfColour(3, 0), "#aa5500");
  EXPECT_EQ(rgbOfColour(-1, 7), "#aaaaaa");
  EXPECT_EQ(rgbOfColour(196, 0), "#ff0000");
  EXPECT_EQ(rgbOfColour(232, 0), "#080808");
}

// White on blue " A&<", then a grey frame line and a light shade.
TEST(ScreenPicture, DrawsBackgroundsTextFramesShadesAndTheCursor) {
  ScreenCapture capture{parseStyledCapture("\x1b[97;44m A&<\x1b[0m ═░\n"), CursorCell{0, 2}};
  const std::string svg = svgOfScreen(capture, "a <test> screen");

  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"63\" height=\"18\" viewBox=\"0 0 126 36\"", 0),
            0u)
      << svg;
  EXPECT_NE(svg.find("<title>a &lt;test&gt; screen</title>"), std::string::npos) << svg;
  // The blue background under the first four cells, in one area.
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"72\" height=\"36\" fill=\"#0000aa\"/>"), std::string::npos) << svg;
  // The text from its second cell on, each character in its own cell.
  EXPECT_NE(svg.find("<text x=\"18 36 54\" y=\"27\" fill=\"#ffffff\">A&amp;&lt;</text>"), std::string::npos) << svg;
  // The frame line as two lines across the cell, not as a character.
  EXPECT_NE(svg.find("<path stroke=\"#aaaaaa\" d=\"M90 15H99M90 21H99M108 15H99M108 21H99\"/>"), std::string::npos)
      << svg;
  EXPECT_EQ(svg.find(">═<"), std::string::npos) << svg;
  // The shade as a quarter of grey over the black.
  EXPECT_NE(svg.find("<rect x=\"108\" y=\"0\" width=\"18\" height=\"36\" fill=\"#aaaaaa\" fill-opacity=\"0.25\"/>"),
            std::string::npos)
      << svg;
  // The cursor under the "&", in its colour.
  EXPECT_NE(svg.find("<rect x=\"36\" y=\"32\" width=\"18\" height=\"4\" fill=\"#ffffff\"/>"), std::string::npos) << svg;
  EXPECT_EQ(svgOfScreen(capture, "a <test> screen"), svg);
}

TEST(ScreenPicture, AHiddenOrStrayCursorIsNotDrawn) {
  const std::string withoutCursor = svgOfScreen({parseStyledCapture("ab\n"), std::nullopt}, "t");
  EXPECT_EQ(svgOfScreen({parseStyledCapture("ab\n"), CursorCell{5, 0}}, "t"), withoutCursor);
  EXPECT_EQ(svgOfScreen({parseStyledCapture("ab\n"), CursorCell{0, 2}}, "t"), withoutCursor);
}

}  // namespace
}  // namespace pictures
