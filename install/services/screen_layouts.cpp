/*
 * Composes complete screens from the drawing calls of the screen buffer, painting back to front:
 * the background, then a panel or a ruled frame, then titles, labels and text over it. The two
 * menu frames are tables of character runs, built once and shared. Functions that show a screen
 * turn cursorFollows off while they compose, so that the cursor does not travel with the drawing,
 * and on again before presenting, so that later moveTo calls carry it along.
 */
#include "install/services/screen_layouts.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "install/services/attributes.h"
#include "install/services/direct_output.h"

namespace install {
namespace {

constexpr int kInterior = 77;  // the frames span columns 1 to 79
constexpr int kFrameBottom = 23;

// Each kind of row adds up to 1 + 77 + 1 = 79 cells, so the right border falls in column 79 and
// column 80 keeps the background.
constexpr std::array<RuleRun, 3> kTopBorder{{{0xC9, 1}, {0xCD, kInterior}, {0xBB, 1}}};
constexpr std::array<RuleRun, 3> kSeparator{{{0xCC, 1}, {0xCD, kInterior}, {0xB9, 1}}};
constexpr std::array<RuleRun, 3> kSides{{{0xBA, 1}, {' ', kInterior}, {0xBA, 1}}};
constexpr std::array<RuleRun, 3> kBottomBorder{{{0xC8, 1}, {0xCD, kInterior}, {0xBC, 1}}};

// A frame from `top` to row 23, with separators on the given rows.
std::vector<RuleRow> frameRows(int top, std::initializer_list<int> separators) {
  std::vector<RuleRow> rows;
  for (int row = top; row <= kFrameBottom; ++row) {
    std::span<const RuleRun> runs = kSides;
    if (row == top) runs = kTopBorder;
    if (row == kFrameBottom) runs = kBottomBorder;
    // Tested last, so a separator wins over the sides and over either border.
    if (std::find(separators.begin(), separators.end(), row) != separators.end()) runs = kSeparator;
    rows.push_back({row, runs});
  }
  return rows;
}

// Busy boxes and their text, on rows 10 to 14.
constexpr int kBoxTop = 10, kBoxBottom = 14, kBoxTextRow = 12;

}  // namespace

std::span<const RuleRow> upperFrame() {
  // Static, because the returned span points into the vector; the rows are built on the first
  // call.
  static const std::vector<RuleRow> rows = frameRows(kUpperFrameTitleRow, {8, 21});
  return rows;
}

std::span<const RuleRow> lowerFrame() {
  static const std::vector<RuleRow> rows = frameRows(kLowerFrameTitleRow, {4, 6, 21});
  return rows;
}

void drawMenuScreen(std::string_view title, const MenuLayout& layout) {
  clearScreenBuffer();
  fillBackground(1, 1, 80, 24);
  drawRuleTable(layout.frame, 1);
  centerText(title, layout.titleRow);
  drawLabelTable(layout.labels);
  blankStatusLine();
}

void showMenuScreen(std::string_view title, const MenuLayout& layout) {
  setCursorFollows(false);
  drawMenuScreen(title, layout);
  showComposedScreen();
}

void drawTitleBox(int left, int top, int right, int bottom, std::string_view title) {
  fillPanel(left, top, right, bottom);
  drawFrame(left, top, right, bottom);
  // centerText centres on the whole screen, not on the box, so the titles sit mid-box only when
  // the box itself is centred.
  centerText(title, top);
  centerText(" Release 3.5 ", bottom);
}

BoxColumns composeQuestionBox(std::string_view text, int top, int bottom, int textRow, int background,
                              int foreground) {
  int length = static_cast<int>(text.size());
  // A text of 30 characters gives left 20 and right 60; the text then takes columns 23 to 52,
  // which leaves seven columns free before the border.
  BoxColumns box{(80 - (length + 10)) / 2, 0};
  box.right = box.left + length + 10;
  clearScreen();
  clearScreenBuffer();
  setCursorFollows(false);
  fillBackground(1, 1, 80, 24);
  fillPanel(box.left, top, box.right, bottom);
  drawFrame(box.left, top, box.right, bottom);
  blankStatusLine();
  setDrawColor(0, background, foreground);
  moveTo(box.left + 3, textRow);
  putText(text);
  return box;
}

void showComposedScreen() {
  setCursorFollows(true);
  presentScreen();
}

void showTitleScreen(const TitleScreen& box, std::string_view title, std::span<const std::string_view> lines) {
  setCursorFollows(false);
  fillBackground(1, 1, 80, 24);
  drawTitleBox(box.left, box.top, box.right, box.bottom, title);
  drawTextLines(lines, box.textColumn, 5);
  blankStatusLine();
  showComposedScreen();
}

void showBusyBox(std::string_view text, bool animate, bool fullHeight) {
  int length = static_cast<int>(text.size());
  int left = (80 - (length + 4)) / 2;
  int right = left + length + 4;
  setCursorFollows(false);
  fillBackground(1, 1, 80, fullHeight ? 25 : 24);
  fillPanel(left, kBoxTop, right, kBoxBottom);
  drawFrame(left, kBoxTop, right, kBoxBottom);
  if (!fullHeight) blankStatusLine();
  setDrawColor(0, kLightGrey, kBlue);
  moveTo(left + 2, kBoxTextRow);
  putText(text);
  if (animate) {
    setDrawColor(kBlink, kLightGrey, kBlue);
    // For 17 characters the left border is in column 29 and the text runs from 31 to 47; the dots
    // then start at 29 + 17 - 1 = 45.
    moveTo(left + length - 1, kBoxTextRow);
    putText("... ");
  }
  setCursorFollows(true);
  presentScreen();
}

}  // namespace install
