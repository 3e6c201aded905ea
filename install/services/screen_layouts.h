// The composite screens of the installer: menu screens in one of the two
// frames, the title box of the start and closing screens, and the busy box
// of running tasks and disk requests.
#pragma once

#include <span>
#include <string_view>

#include "install/services/screen_buffer.h"

namespace install {

// A menu screen's fixed data: its frame and its labels.
struct MenuLayout {
  std::span<const RuleRow> frame;
  int titleRow;  // the frame's top border, which the title interrupts
  std::span<const Label> labels;
};

// The two frames, columns 1 to 79. Upper: top border on row 2, separators on
// rows 8 and 21, bottom on row 23. Lower: top on row 1, separators on rows
// 4, 6 and 21, bottom on row 23.
std::span<const RuleRow> upperFrame();
inline constexpr int kUpperFrameTitleRow = 2;
std::span<const RuleRow> lowerFrame();
inline constexpr int kLowerFrameTitleRow = 1;

// Composes the menu screen; the caller shows it.
void drawMenuScreen(std::string_view title, const MenuLayout& layout);
// Composes the menu screen and shows it, for its answer field to follow.
void showMenuScreen(std::string_view title, const MenuLayout& layout);
// A panel in a frame with the title on its top line and " Release 3.5 " on
// its bottom line; the caller shows it.
void drawTitleBox(int left, int top, int right, int bottom, std::string_view title);

// Where a title screen's box lies and where its text lines begin.
struct TitleScreen {
  int left, top, right, bottom;
  int textColumn;  // the lines start on row 5
};
// The start and closing screens: the background, the title box, the text
// lines from row 5 and a blank status line, shown at once.
void showTitleScreen(const TitleScreen& box, std::string_view title, std::span<const std::string_view> lines);
// A framed one-line message in the middle of the screen, shown at once.
// `animate` adds the blinking dots over the text's last three characters
// (which are spaces) and one cell after them; `fullHeight` puts the
// background on row 25 too, in place of the status line.
void showBusyBox(std::string_view text, bool animate, bool fullHeight);

// The columns of a question box: its text's length + 10 wide, centred.
struct BoxColumns {
  int left;
  int right;
};
// Clears the display and composes the box of a question from row `top` to
// `bottom` on the background, with `text` at (left + 3, textRow) in the
// given colours and a blank status line; cursorFollows is left cleared, for
// the caller to add to the box before showComposedScreen.
BoxColumns composeQuestionBox(std::string_view text, int top, int bottom, int textRow, int background,
                              int foreground);
// Sets cursorFollows and presents the composed screen.
void showComposedScreen();

}  // namespace install
