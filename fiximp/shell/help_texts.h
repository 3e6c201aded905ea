// The seven help screens of fiximp: fixed lines of text, shown by F1 and
// printed by -HELP.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "fiximp/shell/screen_mode.h"

namespace fiximp {

enum class HelpStyle {
  Title,    // centred, reverse video
  Heading,  // column 0, reverse video
  Text,     // column 0, normal
};

struct HelpLine {
  HelpStyle style;
  bool blankLineAfter;    // one empty row (screen) or line (paper) follows
  std::string_view text;  // code page 437, leading blanks included
};

using HelpScreen = std::span<const HelpLine>;

inline bool isCentred(const HelpLine& line) { return line.style == HelpStyle::Title; }
inline bool isReverse(const HelpLine& line) { return line.style != HelpStyle::Text; }

// Every screen, in the order the printout gives them.
std::span<const HelpScreen> allHelpScreens();

// The screens F1 shows in `mode`, in order.
std::vector<HelpScreen> helpScreensFor(ScreenMode mode);

}  // namespace fiximp
