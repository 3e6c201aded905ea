/*
 * Edits one field straight in the display cells and reads the result back from them. editField
 * hands each key to editKey until Enter; cursor moves go through moveCursor, which keeps the
 * struct and the hardware cursor in step. The cells keep the case that was typed, and fieldTextOf
 * makes the capitals when the text is read.
 */
#include "install/services/field_editor.h"

#include "install/services/display.h"
#include "install/services/keyboard.h"
#include "install/services/prompts.h"
#include "install/services/screen_buffer.h"
#include "platform/text/ascii.h"

namespace install {
namespace {

void moveCursor(FieldEditor& field, int column) {
  field.cursorColumn = column;
  moveTo(column, field.row);
}

void backspace(FieldEditor& field) {
  // The cursor steps back first, so the cell it lands on is the one blanked; text to its right
  // does not close the gap.
  moveCursor(field, field.cursorColumn - 1);
  replaceCharacter(field.cursorColumn, field.row, ' ');
}

void typeCharacter(FieldEditor& field, int key) {
  if (field.cursorColumn > field.lastColumn) return beep();
  replaceCharacter(field.cursorColumn, field.row, static_cast<unsigned char>(key));
  moveCursor(field, field.cursorColumn + 1);
}

// One key; false when it ends the editing.
bool editKey(FieldEditor& field, int key) {
  switch (key) {
    case kKeyEnter: return false;
    case kKeyEscape: answerEscape(HintKind::EnterOrEsc); return true;
    case kKeyBackspace:
      if (field.cursorColumn > field.firstColumn) backspace(field);
      else beep();
      return true;
    case kKeyCtrlBackspace:
      while (field.cursorColumn > field.firstColumn) backspace(field);
      return true;
    case kKeyLeft:
      if (field.cursorColumn > field.firstColumn) moveCursor(field, field.cursorColumn - 1);
      else beep();
      return true;
    case kKeyRight:
      // The cursor may reach lastColumn + 1, its place after a full field, where typeCharacter
      // only beeps.
      if (field.cursorColumn <= field.lastColumn) moveCursor(field, field.cursorColumn + 1);
      else beep();
      return true;
    case kKeyUp:
    case kKeyDown:
    case kKeyF2:
    case kKeyF3: return true;
  }
  if (key >= 32) typeCharacter(field, key);
  else beep();
  return true;
}

}  // namespace

void editField(FieldEditor& field) {
  moveTo(field.cursorColumn, field.row);
  while (editKey(field, readKey())) {
  }
}

std::string readFieldText(int column, int row, int count) {
  std::string shown;
  for (int i = 0; i < count; ++i) {
    // Cells count from 0, row by row: column 12 of row 13 is 12 * 80 + 11 = 971.
    int index = (row - 1) * platform::kScreenColumns + column - 1 + i;
    if (index >= platform::kCellCount) break;
    shown += static_cast<char>(displayCells()[index].character);
  }
  return fieldTextOf(shown, count);
}

std::string fieldTextOf(std::string_view typed, int count) {
  std::string text;
  for (char c : typed.substr(0, static_cast<std::size_t>(count))) text += platform::asciiUpper(c);
  // In a text of blanks the search gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace install
