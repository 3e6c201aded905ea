/*
 * Edits text directly in the screen cells, around one shared edit state that holds the current
 * field and its edit column. enterField fills that state by scanning the cells, editFieldKey
 * routes a key to one of three helpers that change cells and move the edit column, and
 * returnToField places the cursor from it. Reading cells moves the cursor but not the edit column.
 * The functions that draw open a ScreenBatch, so their cursor hops and writes reach the display as
 * one update.
 */
#include "fiximp/screen/input_field.h"

#include <algorithm>
#include <optional>

#include "fiximp/screen/message_line.h"
#include "fiximp/screen/screen_backend.h"

namespace fiximp {
namespace {

// One field is edited at a time, so all fields share one edit state.
struct EditState {
  // Empty until the first enterField; later calls replace it and nothing empties it again.
  std::optional<FieldLayout> field;
  int editColumn = 0;  // where the next typed character goes
};

EditState& editState() {
  static EditState state;
  return state;
}

int lastColumn(const FieldLayout& field) { return field.column + field.width - 1; }

// Reads through the cursor, as the screen layer offers it; callers place the
// cursor again afterwards.
unsigned char cellCharacter(int row, int column) {
  setCursor(row, column);
  return readCharAttr().character;
}

// Needs a current field, as it dereferences edit.field. The column is stored unclamped: in a full
// field that ends in column 79 it becomes 80 while setCursor stops at 79, so typeCharacter still
// sees that there is no room.
void moveEditColumn(int column) {
  EditState& edit = editState();
  edit.editColumn = column;
  setCursor(edit.field->row, column);
}

void eraseLastCharacter(const FieldLayout& field) {
  if (editState().editColumn <= field.column) {
    showMessage(kCannotMoveOutsideField);
    return;
  }
  // Step back first: writeChar writes at the cursor and leaves it there. With "abc" from column 16
  // the edit column goes from 19 to 18, and cell 18 is blanked.
  moveEditColumn(editState().editColumn - 1);
  writeChar(kBlank, 1);
}

void eraseField(const FieldLayout& field) {
  blankCells(field.row, field.column, field.width);
  moveEditColumn(field.column);
}

void typeCharacter(const FieldLayout& field, int code) {
  // The order of the tests picks the message when several apply: a letter typed into a full digits
  // field is answered as a wrong character, not as lack of room.
  if (code < 32 || code > 126) {
    showMessage(kKeyNotValidHere);
  } else if (field.kind == FieldKind::DigitsOnly && (code < '0' || code > '9')) {
    showMessage(kOnlyNumbersAllowed);
  } else if (editState().editColumn > lastColumn(field)) {
    showMessage(kCannotMoveOutsideField);
  } else {
    setCursor(field.row, editState().editColumn);
    writeChar(static_cast<unsigned char>(code), 1);
    moveEditColumn(editState().editColumn + 1);
  }
}

}  // namespace

void showFieldValue(const FieldLayout& field, std::string_view text) {
  ScreenBatch batch;
  // max keeps a negative width from turning into a huge unsigned length.
  text = text.substr(0, static_cast<std::size_t>(std::max(field.width, 0)));
  setCursor(field.row, field.column);
  writeCharAttr(kBlank, kReverseForeground, kReverseBackground, field.width);
  // Into the cells as they are, control bytes as their glyphs: the text must
  // not move the cursor or scroll the screen.
  int shown = writeReverse(field.row, field.column, text);
  setCursor(field.row, field.column + shown);
}

void markField(const FieldLayout& field, unsigned char mark) {
  ScreenBatch batch;
  hideCursor();
  const char cell[1] = {static_cast<char>(mark)};
  writeNormal(field.row, field.column + field.width, std::string_view(cell, 1));
  showCursor();
}

void enterField(const FieldLayout& field) {
  ScreenBatch batch;
  int column = lastColumn(field);
  while (column >= field.column && cellCharacter(field.row, column) == kBlank) --column;
  // Must come before moveEditColumn, which takes the row from the current field. In a blank field
  // the scan stops one cell left of the field, so column + 1 is its first cell.
  editState().field = field;
  moveEditColumn(column + 1);
  showCursor();
}

bool editFieldKey(Key key) {
  EditState& edit = editState();
  if (!key.ascii || !edit.field) return false;
  const FieldLayout field = *edit.field;
  ScreenBatch batch;
  if (key == keys::backspace) {
    eraseLastCharacter(field);
  } else if (key == keys::ctrlBackspace) {
    eraseField(field);
  } else {
    typeCharacter(field, key.code);
  }
  return true;
}

std::string readFieldText(const FieldLayout& field) {
  ScreenBatch batch;
  hideCursor();
  std::string text;
  for (int column = field.column; column <= lastColumn(field); ++column)
    text += static_cast<char>(cellCharacter(field.row, column));
  // For an all-blank field find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
  // text is erased.
  text.erase(text.find_last_not_of(static_cast<char>(kBlank)) + 1);
  setCursor(field.row, lastColumn(field));
  showCursor();
  return text;
}

void returnToField() {
  EditState& edit = editState();
  if (!edit.field) return;
  ScreenBatch batch;
  setCursor(edit.field->row, edit.editColumn);
  showCursor();
}

}  // namespace fiximp
