/*
 * Writes text and blanks at the display's cursor in one shared current attribute, which stays set
 * from call to call. Clearing borrows kClearing and puts the former attribute back, while printAt
 * leaves kFatalText in force for whatever is written next.
 */
#include "install/services/direct_output.h"

#include "install/services/attributes.h"
#include "install/services/display.h"
#include "install/services/screen_buffer.h"

namespace install {
namespace {

struct DirectOutput {
  unsigned char attribute = kClearing;
  int savedColumn = 1;
  int savedRow = 1;
};

DirectOutput& output() {
  static DirectOutput o;
  return o;
}

// Runs `clear` in the clearing attribute and puts the attribute back.
template <typename Clear>
void inClearingColour(Clear clear) {
  unsigned char kept = output().attribute;
  setTextColor(kClearing);
  clear();
  // Assigned directly because the kept value has already been through textColour; setTextColor
  // would map it a second time.
  output().attribute = kept;
}

}  // namespace

void setTextColor(unsigned char attribute) { output().attribute = textColour(attribute); }
unsigned char textAttribute() { return output().attribute; }

void clearLine(int row) {
  inClearingColour([row] {
    moveTo(1, row);
    clearToEndOfLine();
  });
}

void clearScreen() {
  // The attribute is read inside the lambda, after kClearing has been set, so the blanks do not
  // take the caller's colour.
  inClearingColour([] { clearDisplay(output().attribute); });
}

void printAt(std::string_view text, int column, int row) {
  cursorOff();
  clearLine(row);
  setTextColor(kFatalText);
  placeCursor(column, row);
  writeDirect(text);
}

// Writing moves the cursor on, hence the last moveTo: 3 copies from column 10 fill columns 10 to
// 12 and leave the cursor on 12. With a count of 0 nothing is written and the cursor goes to the
// column before the start.
void putCharDirect(unsigned char character, int count, int column, int row) {
  for (int i = 0; i < count; ++i) {
    moveTo(column + i, row);
    writeAtCursor(std::string_view(reinterpret_cast<const char*>(&character), 1), output().attribute);
  }
  moveTo(column + count - 1, row);
}

void writeDirect(std::string_view text) { writeAtCursor(text, output().attribute); }

void clearToEndOfLine() { clearToEndOfRow(output().attribute); }

void cursorOff() { setCursorVisible(false); }
void cursorOn() { setCursorVisible(true); }

CursorScanLines cursorScanLines() {
  return displayHasColour() ? CursorScanLines{6, 7} : CursorScanLines{12, 13};
}

void saveCursor() {
  output().savedColumn = cursorColumn();
  output().savedRow = cursorRow();
}

void restoreCursor() { moveTo(output().savedColumn, output().savedRow); }

}  // namespace install
