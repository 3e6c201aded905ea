/*
 * Draws the help tables on the screen or sends them to the printer. Both paths walk the same
 * HelpLine entries: the screen path steps a row number, the paper path counts lines and starts
 * pages. Style sets column and attribute on the screen, but only centring shows on paper.
 */
#include "fiximp/shell/help_screens.h"

#include <string>

#include "fiximp/screen/screen.h"
#include "fiximp/shell/help_texts.h"
#include "fiximp/spec/import_spec.h"

namespace fiximp {
namespace {

constexpr std::string_view kHelpTitle = "Help Screens";

// With 80 columns, a 25-character title starts at column 27; an odd spare column falls on the
// right.
int centredColumn(std::string_view text) { return (kScreenColumns - static_cast<int>(text.size())) / 2; }

void drawHelpLine(int row, const HelpLine& line) {
  const int column = isCentred(line) ? centredColumn(line.text) : 0;
  if (isReverse(line)) writeReverse(row, column, line.text);
  else writeNormal(row, column, line.text);
}

void showHelpScreen(HelpScreen screen) {
  hideCursor();
  clearScreen();
  int row = 0;
  for (const HelpLine& line : screen) {
    drawHelpLine(row, line);
    row += line.blankLineAfter ? 2 : 1;
  }
  setCursor(kBottomRow, 0);
  showCursor();
  waitForKey("");
}

// A centred title on paper: written over a full line of hyphens.
std::string printedText(const HelpLine& line) {
  if (!isCentred(line)) return std::string(line.text);
  std::string text(kScreenColumns, '-');
  text.replace(static_cast<size_t>(centredColumn(line.text)), line.text.size(), line.text);
  return text;
}

void printHelpLine(Printout& printout, const HelpLine& line) {
  if (countLine(printout)) {
    pageHeader(printout);
    printout.lineCount = kPageHeaderLines;
  }
  printout.printer.write(printedText(line) + "\n");
  if (line.blankLineAfter) {
    printout.printer.write("\n");
    // Counted here and not through countLine, so a blank line does not itself start a page.
    ++printout.lineCount;
  }
}

}  // namespace

void showHelp(ScreenMode mode) {
  saveScreen();
  for (HelpScreen screen : helpScreensFor(mode)) showHelpScreen(screen);
  restoreScreen();
}

PrintoutResult printHelpScreens() {
  specFileName.assign(kHelpTitle);
  Printout printout;
  if (startPrintout(printout, kHelpTitle))
    for (HelpScreen screen : allHelpScreens())
      for (const HelpLine& line : screen) printHelpLine(printout, line);
  // Runs even when the start failed, so the caller gets a result either way.
  return finishPrintout(printout);
}

}  // namespace fiximp
