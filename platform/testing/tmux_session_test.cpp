#include "platform/testing/tmux_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/terminal_style.h"

namespace platform::testing {
namespace {

// A cell as "A" when plain, else "A{foreground/background flags}".
std::string describe(const StyledCell& cell) {
  std::string flags;
  if (cell.bold) flags += " bold";
  if (cell.blink) flags += " blink";
  if (cell.reverse) flags += " reverse";
  if (cell.underline) flags += " underline";
  if (cell.foreground == -1 && cell.background == -1 && flags.empty()) return cell.text;
  return cell.text + "{" + std::to_string(cell.foreground) + "/" + std::to_string(cell.background) + flags + "}";
}

// Cells apart by spaces, rows by " | ".
std::string describe(const std::vector<std::vector<StyledCell>>& rows) {
  std::string text;
  for (const std::vector<StyledCell>& row : rows) {
    if (&row != &rows.front()) text += " | ";
    for (const StyledCell& cell : row) {
      if (&cell != &row.front()) text += ' ';
      text += describe(cell);
    }
  }
  return text;
}

struct CaptureCase {
  const char* name;
  std::string capture;
  std::string cells;
};

// The first cases are lines as tmux 3.3a writes them: one SGR sequence per
// change, a reset (0) whenever an attribute goes, then the colours again.
const CaptureCase kCaptures[] = {
    {"basic and bright colours", "\033[97m\033[44mAB\033[39m\033[49m C", "A{15/4} B{15/4}   C"},
    {"blink reset by 0 then colours again", "\033[5m\033[34m\033[47mC\033[0m\033[34m\033[47mE\033[39m\033[49m",
     "C{4/7 blink} E{4/7}"},
    {"bright background", "\033[93m\033[104mZ", "Z{11/12}"},
    {"256-colour palette", "\033[38;5;200mP\033[48;5;17mQ\033[39m\033[49mR", "P{200/-1} Q{200/17} R"},
    {"direct colour skipped whole", "\033[38;2;10;20;30;44mT\033[39mU", "T{-2/4} U{-1/4}"},
    {"underline styles", "\033[4mA\033[4:3mB\033[4:0mC\033[21mD\033[24mE", "A{-1/-1 underline} B{-1/-1 underline} C "
     "D{-1/-1 underline} E"},
    {"underline colour ignored", "\033[58;5;3mA\033[58:2::1:2:3;31mB", "A B{1/-1}"},
    {"several parameters and their resets", "\033[1;5;7;31;47mX\033[22;25;27mY\033[39;49mZ",
     "X{1/7 bold blink reverse} Y{1/7} Z"},
    {"colon sub-parameters", "\033[38:5:123mA\033[38:2::1:2:3;48:5:9mB", "A{123/-1} B{-2/9}"},
    {"empty parameters are 0", "\033[31m\033[;1mA\033[1;mB\033[44m\033[mC", "A{-1/-1 bold} B C"},
    {"style carried from line to line", "\033[41mA\n\nB\n\033[0mC\n", "A{-1/1} |  | B{-1/1} | C"},
    {"other sequences and controls skipped",
     "\033[2J\033[>4;1mA\033]8;;http://x/\033\\B\033]0;title\aC\016D\017\033(B\r\033[1;1HE", "A B C D E"},
    {"UTF-8 glyphs are one cell each", "\033[7m\xE2\x95\x90\xC3\xA9x", "\xE2\x95\x90{-1/-1 reverse} \xC3\xA9{-1/-1 reverse} "
     "x{-1/-1 reverse}"},
    {"truncated extended colours leave the colour", "\033[32m\033[38;5mA\033[48mB\033[38;5", "A{2/-1} B{2/-1}"},
    {"escape at the end", "A\033", "A"},
};

TEST(ParseStyledCapture, ReadsEachStyleTmuxWrites) {
  for (const CaptureCase& c : kCaptures) EXPECT_EQ(describe(parseStyledCapture(c.capture)), c.cells) << c.name;
}

TEST(ParseStyledCapture, OverlongNumbersAreClampedNotOverflowed) {
  std::vector<std::vector<StyledCell>> rows = parseStyledCapture("\033[38;5;99999999999999999999mA");
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 1u);
  EXPECT_GT(rows[0][0].foreground, 255);
}

TEST(StyleOf, MatchesThePcAttributeItWasDrawnFrom) {
  StyledCell cell;
  cell.foreground = 15;
  cell.background = 4;
  EXPECT_EQ(styleOf(cell), terminalStyle(0x1F, kSessionDepth));
  cell.foreground = 7;
  cell.bold = true;
  EXPECT_EQ(styleOf(cell), terminalStyle(0x1F, ColourDepth::eight));
  EXPECT_NE(styleOf(cell), terminalStyle(0x1F, kSessionDepth));
}

// Colours drawn by printf in a real pane come back cell by cell. The shell
// stays (the session's end kills it): a pane whose program ends the moment
// it starts can lose its screen on a busy machine.
TEST(TmuxSessionColours, ReadsTheColoursOfEveryCell) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session(
      "printf '\\033[44;97mWB\\033[5;34;47mBL\\033[25;31;47mRG\\033[0m \\033[7mRV\\033[0m\\n"
      "\\033[1;37;44mEB\\033[0m\\n\\033[37;41m%80s\\033[0m\\nend\\n' ''; sleep 60");
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("end")) << session.screenText();

  std::vector<std::vector<StyledCell>> screen = session.styledScreen();
  ASSERT_EQ(screen.size(), 25u);
  for (const std::vector<StyledCell>& row : screen) ASSERT_EQ(row.size(), 80u);
  const std::vector<StyledCell>& first = screen[0];
  EXPECT_EQ(first[0].text + first[1].text, "WB");
  EXPECT_EQ(styleOf(first[0]), terminalStyle(0x1F, kSessionDepth));  // bright white on blue
  EXPECT_EQ(styleOf(first[2]), terminalStyle(0xF1, kSessionDepth));  // blinking blue on light grey
  EXPECT_EQ(styleOf(first[4]), terminalStyle(0x74, kSessionDepth));  // red on light grey
  EXPECT_EQ(styleOf(first[6]), terminalStyle(0x07, kSessionDepth));
  EXPECT_EQ(styleOf(first[7]), terminalStyle(0x70, kSessionDepth));
  EXPECT_EQ(styleOf(first[79]), terminalStyle(0x07, kSessionDepth));  // never written
  EXPECT_EQ(styleOf(screen[1][0]), terminalStyle(0x1F, ColourDepth::eight));
  EXPECT_EQ(screen[2][79].text, " ");
  EXPECT_EQ(styleOf(screen[2][79]), terminalStyle(0x47, kSessionDepth));  // blanks keep their colour
  EXPECT_EQ(describe({session.styledRow(2)}), describe({screen[2]}));
  EXPECT_EQ(describe({session.styledRow(3)}), describe({screen[3]}));
}

}  // namespace
}  // namespace platform::testing
