// A small screen made of the widgets, for measuring what a key sends to a
// real terminal: a six-item menu on rows 0 and 1, two input fields, a status
// line. Left and Right move the highlight, Up and Down switch fields, the
// field takes the ascii keys, F1 shows a message, F10 ends.
#include <string>
#include <vector>

#include "fiximp/screen/input_field.h"
#include "fiximp/screen/menu.h"
#include "fiximp/screen/message_line.h"
#include "fiximp/screen/screen.h"

namespace {

using namespace fiximp;

const std::vector<MenuItem> kItems = {
    {0, "Create", "Create new specification file"},
    {8, "Modify", "Modify existing specification file"},
    {16, "Print", "Print specification file contents"},
    {23, "Import", "Import source file into Tangrim table"},
    {31, "Length", "Verify import record length"},
    {39, "Exit", "Leave the specification editor"},
};

const std::vector<TextItem> kStatusLine = {
    {"Fixed Length Import - Specification Editor", kMessageRow, 0},
    {"F1 = Help", kMessageRow, 71},
};

const std::vector<TextItem> kLabels = {
    {"       Table Name:", 3, 0},
    {"    Record Length:", 9, 0},
    {"Use \x11- and -\x10 to highlight selection", 22, 0},
    {"Press \x11\xD9 to make selection", 22, 54},
};

const FieldLayout kFields[] = {{3, 20, 32, FieldKind::AnyPrintable}, {9, 20, 5, FieldKind::DigitsOnly}};

void drawScreen() {
  hideCursor();
  clearScreen();
  drawTextTable(kLabels);
  drawRule(2);
  drawRule(23);
  setStatusLine(kStatusLine);
  clearMessage();
  drawMenu(kItems);
  selectMenuItem(kItems, -1, 0);
  showFieldValue(kFields[0], "CUSTOMER");
  showFieldValue(kFields[1], "120");
  markField(kFields[0], kCurrentFieldMark);
  enterField(kFields[0]);
}

int moveToField(int current, int wanted) {
  markField(kFields[current], kNoFieldMark);
  markField(kFields[wanted], kCurrentFieldMark);
  enterField(kFields[wanted]);
  return wanted;
}

}  // namespace

int main() {
  initScreen();
  drawScreen();
  int item = 0, field = 0;
  for (;;) {
    Key key = readKey();
    ScreenBatch batch;  // one key, one update
    if (isMessageShown()) clearMessage();
    if (key == keys::f10) break;
    if (key == keys::left || key == keys::right) {
      item = selectMenuItem(kItems, item, item + (key == keys::left ? -1 : 1));
      returnToField();
    } else if (key == keys::up || key == keys::down) {
      field = moveToField(field, 1 - field);
    } else if (key == keys::f1) {
      showMessage("Invalid menu choice");
    } else if (!editFieldKey(key)) {
      showMessage(kKeyNotValidHere);
    }
  }
  clearScreen();
  setCursor(kBottomRow, 0);
  showCursor();
  endScreen();
  return 0;
}
