/*
 * Keeps the whole screen in memory as cells and a cursor; the drawing calls change that copy
 * first, and present then hands the cells, the changed rows and the cursor to a backend. The
 * backend is looked up on each call: the one given to useDisplayBackend, else the standard streams
 * once the display is closed, else the terminal. Callers count columns and rows from 1, the stored
 * cursor from 0.
 */
#include "install/services/display.h"

#include <algorithm>

#include "platform/terminal/cell_buffer.h"
#include "platform/terminal/stream_backend.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/text/printable_text.h"

namespace install {
namespace {

struct DisplayState {
  platform::CellBuffer cells;
  platform::Cursor cursor;
  bool colour = true;
  platform::ScreenBackend* backend = nullptr;  // nullptr: the terminal
  bool closed = false;                          // given back: console lines to stdout
};

DisplayState& state() {
  static DisplayState s;
  return s;
}

platform::ScreenBackend& backend() {
  DisplayState& s = state();
  if (s.backend != nullptr) return *s.backend;
  if (s.closed) return platform::standardStreamBackend();
  return platform::terminalBackend();
}

void present() {
  DisplayState& s = state();
  // With the terminal given back there is nothing to draw on. Returning before takeChangedRows
  // leaves the changed rows marked, so that the present in openDisplay can still show them.
  if (s.closed && s.backend == nullptr) return;
  backend().show(s.cells.cells(), s.cells.takeChangedRows(), s.cursor);
}

int cellIndex() { return state().cursor.row * platform::kScreenColumns + state().cursor.column; }

void placeIndex(int index) {
  // Text that fills the last cell ends one index past the screen; the clamp keeps the cursor on
  // that last cell instead.
  index = std::clamp(index, 0, platform::kCellCount - 1);
  state().cursor.row = index / platform::kScreenColumns;
  state().cursor.column = index % platform::kScreenColumns;
}

}  // namespace

void useDisplayBackend(platform::ScreenBackend* backend) {
  DisplayState& s = state();
  s.backend = backend;
  s.closed = false;
  s.colour = true;
  s.cells.fill(platform::kNormalAttribute);
  s.cursor = {};
}

const platform::Cells& displayCells() { return state().cells.cells(); }

bool openDisplay(std::string& whyNot, bool monochrome) {
  DisplayState& s = state();
  s.colour = !monochrome;
  // On failure nothing is drawn and closed keeps its value, but the colour choice has already been
  // stored.
  if (!backend().begin(s.colour, whyNot)) return false;
  s.closed = false;
  present();
  return true;
}

bool displayHasColour() { return state().colour; }

void closeDisplay() {
  DisplayState& s = state();
  if (s.closed) return;
  // end must come before closed is set, since from then on backend() would pick the standard
  // streams and the terminal would not be given back.
  backend().end();
  s.closed = true;
}

void showWholeDisplay(const platform::Cells& cells) {
  state().cells.assign(cells);
  present();
}

void placeCursor(int column, int row) {
  // The clamp applies to the index and not to the column, so a column past the edge runs on into
  // the next row: with 80 columns, column 81 of row 1 is column 1 of row 2.
  placeIndex((row - 1) * platform::kScreenColumns + (column - 1));
  present();
}

int cursorColumn() { return state().cursor.column + 1; }
int cursorRow() { return state().cursor.row + 1; }

void setCursorVisible(bool shown) {
  state().cursor.shown = shown;
  present();
}

void writeAtCursor(std::string_view text, unsigned char attribute) {
  DisplayState& s = state();
  int index = cellIndex();
  for (char c : text) {
    // Text runs on from the end of one row to the start of the next; what does not fit after the
    // last cell is dropped, with no scrolling.
    if (index >= platform::kCellCount) break;
    s.cells.set(index / platform::kScreenColumns, index % platform::kScreenColumns,
                {static_cast<unsigned char>(c), attribute});
    ++index;
  }
  placeIndex(index);
  present();
}

void replaceCharacter(int column, int row, unsigned char character) {
  DisplayState& s = state();
  if (!platform::CellBuffer::inside(row - 1, column - 1)) return;
  platform::Cell cell = s.cells.at(row - 1, column - 1);
  cell.character = character;
  s.cells.set(row - 1, column - 1, cell);
  present();
}

void clearToEndOfRow(unsigned char attribute) {
  DisplayState& s = state();
  s.cells.put(s.cursor.row, s.cursor.column, platform::kBlank, attribute,
              platform::kScreenColumns - s.cursor.column);
  present();
}

void clearDisplay(unsigned char attribute) {
  state().cells.fill(attribute);
  placeIndex(0);
  present();
}

void recolourDisplay(unsigned char attribute) {
  DisplayState& s = state();
  platform::Cells cells = s.cells.cells();
  for (platform::Cell& cell : cells) cell.attribute = attribute;
  s.cells.assign(cells);
  present();
}

// The lines name files of the disks and archives: none of their bytes may
// act on the terminal.
void writeConsoleLine(std::string_view text) {
  std::string line = platform::printableText(text);
  // Added after the conversion, so that this line end reaches the console as it is.
  line += '\n';
  backend().consoleOutput(line);
  backend().flushConsoleOutput();
}

void ringBell() { backend().consoleOutput("\a"); }

platform::KeyEvent nextDisplayKey() {
  // Brings the screen and cursor up to date before the wait for a key.
  present();
  return backend().nextKey();
}

bool displayKeyWaiting() { return backend().keyWaiting(); }

}  // namespace install
