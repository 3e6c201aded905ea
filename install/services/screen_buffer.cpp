/*
 * Composes text screens in memory: the drawing calls write character and attribute pairs into one
 * shared page, and presentScreen hands that page to the display. The page also holds the drawing
 * state, so a colour set by setDrawColor and a position set by moveTo stay in force until another
 * call changes them. The larger shapes come down to moveTo and putCell, and the filling and
 * framing functions set their own colour first. allocScreenBuffer must run before drawing leaves a
 * trace; without cells, only the position and the colour change.
 */
#include "install/services/screen_buffer.h"

#include <memory>

#include "install/services/attributes.h"
#include "install/services/display.h"

namespace install {
namespace {

constexpr unsigned char kFrameTopLeft = 0xC9, kFrameTopRight = 0xBB;
constexpr unsigned char kFrameBottomLeft = 0xC8, kFrameBottomRight = 0xBC;
constexpr unsigned char kFrameHorizontal = 0xCD, kFrameVertical = 0xBA;
constexpr unsigned char kPatternCharacter = 0xB0;

struct Page {
  std::unique_ptr<platform::Cells> cells;
  // Stays within 0 to kCellCount - 1, since moveTo and putCell both wrap it; putCell relies on
  // that when it indexes the cells.
  int drawPosition = 0;
  unsigned char drawAttribute = 0;
  bool cursorFollows = false;
};

Page& page() {
  static Page p;
  return p;
}

int cellIndex(int column, int row) {
  int index = (row - 1) * platform::kScreenColumns + (column - 1);
  // The addition and the second modulo bring a negative index back into range: column 0 of row 1
  // gives -1, then 1999, the last cell.
  return ((index % platform::kCellCount) + platform::kCellCount) % platform::kCellCount;
}

void fillRectangle(int left, int top, int right, int bottom, unsigned char character) {
  for (int row = top; row <= bottom; ++row) repeatCell(character, right - left + 1, left, row);
}

}  // namespace

void allocScreenBuffer() {
  page().cells = std::make_unique<platform::Cells>();
  clearScreenBuffer();
}

void clearScreenBuffer() {
  if (page().cells) page().cells->fill(platform::Cell{0, 0});
}

void releaseScreenBuffer() { page().cells.reset(); }

const platform::Cells* screenBufferCells() { return page().cells.get(); }

void setCursorFollows(bool follows) { page().cursorFollows = follows; }
bool cursorFollowsDrawing() { return page().cursorFollows; }

void setDrawColor(int blink, int background, int foreground) {
  page().drawAttribute = drawColour(blink, background, foreground);
}

unsigned char currentDrawAttribute() { return page().drawAttribute; }

void moveTo(int column, int row) {
  Page& p = page();
  p.drawPosition = cellIndex(column, row);
  if (p.cursorFollows) {
    // The cursor gets the wrapped position, not the arguments: moveTo(1, 26) becomes index 0 and
    // puts it at column 1, row 1.
    placeCursor(p.drawPosition % platform::kScreenColumns + 1, p.drawPosition / platform::kScreenColumns + 1);
  }
}

void putCell(unsigned char character) {
  Page& p = page();
  if (p.cells) (*p.cells)[p.drawPosition] = {character, p.drawAttribute};
  // Advances even without cells. The hardware cursor stays where it is, as moveTo alone places it.
  p.drawPosition = (p.drawPosition + 1) % platform::kCellCount;
}

void putText(std::string_view text) {
  for (char c : text) putCell(static_cast<unsigned char>(c));
}

void repeatCell(unsigned char character, int count, int column, int row) {
  moveTo(column, row);
  for (int i = 0; i < count; ++i) putCell(character);
}

void fillPanel(int left, int top, int right, int bottom) {
  setDrawColor(0, kBlue, kLightGrey);
  fillRectangle(left, top, right, bottom, 0);
}

void fillBackground(int left, int top, int right, int bottom) {
  if (monoDisplay) return fillPanel(left, top, right, bottom);
  setDrawColor(0, kBlack, kBlue);
  fillRectangle(left, top, right, bottom, kPatternCharacter);
}

void drawFrame(int left, int top, int right, int bottom) {
  setDrawColor(0, kBlue, kWhite);
  int width = right - left + 1;
  repeatCell(kFrameHorizontal, width, left, top);
  repeatCell(kFrameHorizontal, width, left, bottom);
  for (int row = top; row <= bottom; ++row) {
    repeatCell(kFrameVertical, 1, left, row);
    repeatCell(kFrameVertical, 1, right, row);
  }
  // The corners go last, because the horizontal and vertical runs have both written to these four
  // cells.
  repeatCell(kFrameTopLeft, 1, left, top);
  repeatCell(kFrameTopRight, 1, right, top);
  repeatCell(kFrameBottomLeft, 1, left, bottom);
  repeatCell(kFrameBottomRight, 1, right, bottom);
}

void centerText(std::string_view text, int row) {
  setDrawColor(0, kBlue, kWhite);
  moveTo((platform::kScreenColumns - static_cast<int>(text.size())) / 2, row);
  putText(text);
}

void drawTextLines(std::span<const std::string_view> lines, int column, int row) {
  setDrawColor(0, kBlue, kLightGrey);
  for (std::string_view line : lines) {
    if (line.empty()) break;
    moveTo(column, row++);
    putText(line);
  }
}

void drawRuleTable(std::span<const RuleRow> table, int column) {
  setDrawColor(0, kBlue, kWhite);
  for (const RuleRow& rule : table) {
    moveTo(column, rule.row);
    // There is no moveTo between runs: each starts where the one before it ended, so the counts
    // alone decide the columns.
    for (const RuleRun& run : rule.runs)
      for (int i = 0; i < run.count; ++i) putCell(run.character);
  }
}

void drawLabelTable(std::span<const Label> table) {
  for (const Label& label : table) {
    setDrawColor(0, label.background, label.foreground);
    moveTo(label.column, label.row);
    putText(label.text);
  }
}

void blankStatusLine() {
  setDrawColor(0, kLightGrey, kBlue);
  repeatCell(' ', platform::kScreenColumns, 1, platform::kScreenRows);
}

void presentScreen() {
  if (page().cells) showWholeDisplay(*page().cells);
}

}  // namespace install
