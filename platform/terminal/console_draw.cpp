/*
 * Turns the kept PC cells into curses output. showConsole copies the changed rows into
 * state().cells and drawRows paints from that copy, so a redraw after a resize needs nothing from
 * the caller. noteSize chooses between the screen and the too-small line and asks for a full
 * repaint. Colour pairs are allocated during drawing and must be forgotten when a new curses
 * session starts.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/terminal/console_internal.h"
#include "platform/text/cp437.h"

namespace platform {
namespace console_detail {
namespace {

constexpr int kColours = 16;

// Colour pairs are made as they are first needed; index [foreground + 1]
// [background + 1], so that -1 (the terminal's default) has a place.
short pairs[kColours + 1][kColours + 1];
short pairsMade = 0;

// Without default colours, -1 becomes 7 for the foreground and 0 for the background. Otherwise -1
// on both sides is pair 0, which needs no allocation.
short colourPair(int foreground, int background) {
  if (!state().defaultColours) {
    if (foreground < 0) foreground = 7;
    if (background < 0) background = 0;
  }
  if (foreground < 0 && background < 0) return 0;
  short& pair = pairs[foreground + 1][background + 1];
  // Valid pair numbers end at COLOR_PAIRS - 1: with 64 pairs, 63 is the last one made. Further
  // combinations return 0 and appear in the default pair.
  if (pair == 0 && pairsMade + 1 < COLOR_PAIRS) {
    pair = ++pairsMade;
    init_pair(pair, static_cast<short>(foreground), static_cast<short>(background));
  }
  return pair;
}

void forgetPairs() {
  for (auto& row : pairs)
    for (short& pair : row) pair = 0;
  pairsMade = 0;
}

// A glyph that takes exactly one cell; else the ASCII stand-in, so that a
// row stays 80 cells wide whatever the terminal's font.
wchar_t glyph(unsigned char code) {
  if (state().utf8) {
    auto unicode = static_cast<wchar_t>(cp437ToUnicode(code));
    // wcwidth gives 2 for wide characters, 0 for combining ones and -1 for unprintable ones; these
    // fall through to ASCII, or to '?' if that is unprintable too.
    if (wcwidth(unicode) == 1) return unicode;
  }
  char ascii = cp437ToAscii(code);
  return ascii >= 0x20 && ascii < 0x7F ? ascii : '?';
}

attr_t styleAttributes(const TerminalStyle& style) {
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.blink) attributes |= A_BLINK;
  if (style.reverse) attributes |= A_REVERSE;
  if (style.underline) attributes |= A_UNDERLINE;
  return attributes;
}

// The one place where PC cells become terminal output.
void drawCell(int row, int column, Cell cell) {
  TerminalStyle style = terminalStyle(cell.attribute, state().depth);
  // Monochrome stays on pair 0, since chooseColours may not have called start_color.
  short pair = state().depth == ColourDepth::monochrome ? 0 : colourPair(style.foreground, style.background);
  wchar_t text[2] = {glyph(cell.character), L'\0'};
  cchar_t shown;
  setcchar(&shown, text, styleAttributes(style), pair, nullptr);
  mvwadd_wch(stdscr, row, column, &shown);  // the bottom-right cell reports ERR, yet is drawn
}

void drawRow(int row) {
  for (int column = 0; column < kScreenColumns; ++column)
    drawCell(row, column, state().cells[row * kScreenColumns + column]);
}

void setCursorVisibility(int visibility) {
  if (state().shownCursorVisibility == visibility) return;
  // Remembered only if the terminal accepted it, so a refused change is tried again at the next
  // draw.
  if (curs_set(visibility) != ERR) state().shownCursorVisibility = visibility;
}

void placeCursor() {
  const Cursor& cursor = state().cursor;
  wmove(stdscr, cursor.row, cursor.column);
  setCursorVisibility(cursor.shown ? 1 : 0);
}

void drawTooSmall() {
  int height = getmaxy(stdscr), width = getmaxx(stdscr);
  char line[80];
  std::snprintf(line, sizeof line, "needs 80 x 25, this terminal is %d x %d", width, height);
  int length = static_cast<int>(std::strlen(line));
  werase(stdscr);
  // Centred when it fits, else cut at the width: at 60 x 20 the line has 39 characters and starts
  // at row 10, column 10.
  mvwaddnstr(stdscr, height / 2, length < width ? (width - length) / 2 : 0, line, width);
  setCursorVisibility(0);
  wnoutrefresh(stdscr);
  doupdate();
}

void drawRows(std::uint32_t rows) {
  auto& s = state();
  // Returns with redrawAll still set, so the full repaint waits until the window is large enough.
  if (s.tooSmall) {
    drawTooSmall();
    return;
  }
  if (s.redrawAll) {
    werase(stdscr);
    rows = kAllRows;
    s.redrawAll = false;
  }
  for (int row = 0; row < kScreenRows; ++row)
    if (rows & (std::uint32_t{1} << row)) drawRow(row);
  // Comes after the cells because drawing them moves the curses cursor, and the refresh leaves the
  // terminal's cursor wherever it stands.
  placeCursor();
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace

void redraw() { drawRows(kAllRows); }

void noteSize() {
  auto& s = state();
  s.tooSmall = getmaxy(stdscr) < kScreenRows || getmaxx(stdscr) < kScreenColumns;
  s.redrawAll = true;
  redraw();
}

void forgetColourPairs() { forgetPairs(); }

}  // namespace console_detail

void showConsole(const Cells& cells, std::uint32_t changedRows, Cursor cursor) {
  auto& s = console_detail::state();
  if (!s.open) return;
  // Rows are copied even while the window is too small, so the repaint after it grows shows
  // current contents. Unmarked rows keep their earlier cells.
  for (int row = 0; row < kScreenRows; ++row) {
    if (!(changedRows & (std::uint32_t{1} << row))) continue;
    auto first = cells.begin() + row * kScreenColumns;
    std::copy(first, first + kScreenColumns, s.cells.begin() + row * kScreenColumns);
  }
  s.cursor = cursor;
  console_detail::drawRows(changedRows);
}

}  // namespace platform
