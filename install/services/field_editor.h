// The one-line field of the path questions. Its text is what the display
// shows: there is no separate buffer. Overwrite only, no insert mode.
#pragma once

#include <string>
#include <string_view>

namespace install {

// Row, first and last column, and the cursor, which may stand one past the
// last column.
struct FieldEditor {
  int row;
  int firstColumn;
  int lastColumn;
  int cursorColumn;
};

// Edits until Enter (Esc asks to exit); `field.cursorColumn` follows.
void editField(FieldEditor& field);
// `count` characters of the display from (column, row), upper-cased,
// trailing spaces removed.
std::string readFieldText(int column, int row, int count);
// What readFieldText reads back from a field of `count` columns that holds
// `typed`: its first `count` characters, upper-cased, trailing spaces
// removed.
std::string fieldTextOf(std::string_view typed, int count);

}  // namespace install
