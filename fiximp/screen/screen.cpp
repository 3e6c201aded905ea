// Set-up, cursor and the positioned writes of the text screen.
#include "fiximp/screen/screen.h"

#include <algorithm>
#include <cstdio>

#include "fiximp/screen/screen_state.h"
#include "platform/process/exit_hooks.h"
#include "platform/terminal/console.h"
#include "platform/terminal/stream_backend.h"
#include "platform/terminal/terminal_backend.h"

namespace fiximp {
namespace screen_detail {

// A local static is built on first use, so other static objects may draw without depending on
// initialisation order.
ScreenState& state() {
  static ScreenState s;
  return s;
}

// Without a chosen backend everything goes to the standard stream backend, as before openScreen
// and after the terminal was ended.
ScreenBackend& backend() {
  ScreenBackend* chosen = state().backend;
  return chosen != nullptr ? *chosen : platform::standardStreamBackend();
}

// Sends the changed rows and the cursor even inside a batch. The key functions need this: a prompt
// must be visible before they wait for the answer.
void presentNow() {
  ScreenState& s = state();
  backend().show(s.cells.cells(), s.cells.takeChangedRows(), {s.row, s.column, s.shown});
}

void present() {
  if (state().batchDepth == 0) presentNow();
}

}  // namespace screen_detail

namespace {

using screen_detail::present;
using screen_detail::ScreenState;
using screen_detail::state;

// The underline cursor of the monochrome adapter; the colour adapter has 8
// scan lines a cell, so values above 7 are scaled by 7/13.
constexpr int kCursorStart = 12, kCursorEnd = 13;
constexpr int kCursorOff = 0x30;

// On a colour screen the cursor lines become 12 * 7 / 13 = 6 and 13 * 7 / 13 = 7. The
// multiplication has to come first, since 7 / 13 is 0 in integers.
int scaledLine(int line) { return state().colour && line > 7 ? line * 7 / 13 : line; }

void startFresh() {
  ScreenState& s = state();
  s.cells.fill(kNormalAttribute);
  s.row = s.column = 0;
  s.shown = true;
}

}  // namespace

// Keeps just the pointer, so the backend must live as long as it is installed; null goes back to
// the stream backend. The saved screen is dropped, so a later restoreScreen does nothing. Nothing
// is presented here.
void useScreenBackend(ScreenBackend* backend) {
  ScreenState& s = state();
  s.backend = backend;
  s.colour = true;
  s.saved.reset();
  startFresh();
}

const Cells& screenCells() { return state().cells.cells(); }

ScreenBatch::ScreenBatch() { ++state().batchDepth; }

// Batches nest by counting, and the outermost one presents. When editFieldKey shows a message the
// depth goes 1, 2, 1, 0, which gives a single update.
ScreenBatch::~ScreenBatch() {
  if (--state().batchDepth == 0) present();
}

void showScreenNow() { screen_detail::presentNow(); }

// A backend installed by useScreenBackend takes precedence over the terminal. If begin fails, the
// state stays as it was and `whyNot` is there for the caller to print.
bool openScreen(bool& colour, std::string& whyNot) {
  ScreenState& s = state();
  ScreenBackend& full = s.backend != nullptr ? *s.backend : platform::terminalBackend();
  if (!full.begin(colour, whyNot)) return false;
  if (&full == &platform::terminalBackend()) platform::reportInvalidConsoleKeys();
  s.backend = &full;
  s.colour = colour;
  startFresh();  // setting the video mode clears the screen
  present();
  return true;
}

bool initScreen() {
  bool colour = true;
  std::string whyNot;
  if (openScreen(colour, whyNot)) return colour;
  // Flushed first, so that earlier output appears before the error, which goes to another stream.
  std::fflush(stdout);
  std::fprintf(stderr, "fiximp: Cannot start the full screen: %s.\n", whyNot.c_str());
  platform::exitProgram(2);
}

void endScreen() {
  ScreenState& s = state();
  if (s.backend == nullptr) return;
  s.backend->end();
  // The terminal is forgotten, so later output goes to the stream backend and a second call does
  // nothing. Another backend stays installed.
  if (s.backend == &platform::terminalBackend()) s.backend = nullptr;
}

// Positions outside the screen stop at its edge: column 80 gives 79.
void setCursor(int row, int column) {
  ScreenState& s = state();
  s.row = std::clamp(row, 0, kBottomRow);
  s.column = std::clamp(column, 0, kScreenColumns - 1);
  present();
}

void getCursor(int& row, int& column) {
  row = state().row;
  column = state().column;
}

void hideCursor() {
  state().shown = false;
  present();
}

void showCursor() {
  state().shown = true;
  present();
}

bool isCursorShown() { return state().shown; }

CursorShape cursorShape() {
  CursorShape shape{scaledLine(kCursorStart), scaledLine(kCursorEnd)};
  if (!state().shown) shape.startLine |= kCursorOff;
  return shape;
}

void writeCharAttr(unsigned char character, int foreground, int background, int count) {
  ScreenState& s = state();
  s.cells.put(s.row, s.column, character, makeAttribute(foreground, background), count);
  present();
}

// Passes no attribute, so the cells keep theirs; this is how typing in a field stays in reverse
// video. The cursor does not move.
void writeChar(unsigned char character, int count) {
  ScreenState& s = state();
  s.cells.put(s.row, s.column, character, std::nullopt, count);
  present();
}

CellAttr readCharAttr() {
  const Cell& cell = state().cells.at(state().row, state().column);
  // The foreground is the low four bits, the background the high four: 0x70 gives 0 and 7.
  return {cell.character, cell.attribute & 0x0F, cell.attribute >> 4};
}

// Writes at the given position without moving the cursor. Text that passes the last column goes on
// in the next row: "abc" from column 78 puts its 'c' in column 0 below. It stops at the first cell
// that can't be written and returns the number of characters placed.
int writeText(int row, int column, int foreground, int background, std::string_view text) {
  ScreenState& s = state();
  unsigned char attribute = makeAttribute(foreground, background);
  int written = 0;
  for (char c : text) {
    int r = row + (column + written) / kScreenColumns;
    int col = (column + written) % kScreenColumns;
    if (s.cells.put(r, col, static_cast<unsigned char>(c), attribute, 1) == 0) break;
    ++written;
  }
  present();
  return written;
}

int writeNormal(int row, int column, std::string_view text) {
  return writeText(row, column, kNormalForeground, kNormalBackground, text);
}

int writeReverse(int row, int column, std::string_view text) {
  return writeText(row, column, kReverseForeground, kReverseBackground, text);
}

void blankCells(int row, int column, int count) {
  state().cells.put(row, column, kBlank, std::nullopt, count);
  present();
}

// Unlike blankCells this also resets the attributes, so no reverse video is left behind by a
// message.
void clearRow(int row) {
  state().cells.put(row, 0, kBlank, kNormalAttribute, kScreenColumns);
  present();
}

void clearScreen() {
  state().cells.fill(kNormalAttribute);
  present();
}

void drawRule(int row) {
  constexpr unsigned char kDoubleRule = 205;
  ScreenState& s = state();
  // Unlike the other row functions this one moves the cursor, to the start of the rule. A row
  // outside the screen draws on the nearest edge row.
  s.row = std::clamp(row, 0, kBottomRow);
  s.column = 0;
  s.cells.put(s.row, 0, kDoubleRule, kNormalAttribute, kScreenColumns);
  present();
}

void saveScreen() {
  ScreenState& s = state();
  // Read before hideCursor changes it, so that the saved state has the real visibility. There is
  // one slot: a second save replaces the first.
  bool wasShown = s.shown;
  hideCursor();
  s.saved = screen_detail::SavedScreen{s.cells.cells(), s.row, s.column, wasShown};
  if (wasShown) showCursor();
}

void restoreScreen() {
  ScreenState& s = state();
  if (!s.saved) return;
  hideCursor();
  s.cells.assign(s.saved->cells);
  s.row = s.saved->row;
  s.column = s.saved->column;
  // Copied out because reset destroys the saved screen. After the reset a second restoreScreen
  // does nothing, and a cursor that was hidden when saved stays hidden.
  bool shown = s.saved->shown;
  s.saved.reset();
  if (shown) showCursor();
  present();
}

}  // namespace fiximp
