// One-line input fields edited in place: reverse-video bars whose text lives
// only in the screen cells until readFieldText fetches it.
//
// One field is current at a time (enterField). Text is typed and erased only
// at its end: no insert mode, no cursor movement inside a field.
//
//   showFieldValue(kNameField, spec.tableName);
//   markField(kNameField, kCurrentFieldMark);
//   enterField(kNameField);
//   ... editFieldKey(key) for each key the screen does not take itself ...
//   std::string name = readFieldText(kNameField);
#pragma once

#include <string>
#include <string_view>

#include "fiximp/screen/screen.h"

namespace fiximp {

enum class FieldKind : char {
  AnyPrintable = 'A',  // any character 32 to 126
  DigitsOnly = 'N',    // 0 to 9
};

struct FieldLayout {
  int row = 0;
  int column = 0;  // first cell of the field
  int width = 1;   // number of cells; the text can never be longer
  FieldKind kind = FieldKind::AnyPrintable;
  bool operator==(const FieldLayout&) const = default;
};

// The mark just right of the current field, and the blank that removes it.
inline constexpr unsigned char kCurrentFieldMark = 17;  // ◄
inline constexpr unsigned char kNoFieldMark = ' ';

inline constexpr std::string_view kCannotMoveOutsideField = "Cannot move outside of field";
inline constexpr std::string_view kOnlyNumbersAllowed = "Only numbers allowed in this field";

// Blanks the field's cells in reverse video and writes `text` into them from
// the first cell (the text keeps the reverse attribute); the cursor ends just
// after the text. Text beyond the width is not shown: it would run into the
// mark and the next field.
void showFieldValue(const FieldLayout& field, std::string_view text);

// Writes `mark` with the normal attribute into the cell just right of the
// field (row, column + width), the cursor hidden meanwhile and shown after.
void markField(const FieldLayout& field, unsigned char mark);

// Makes `field` the current one and shows the cursor at its edit column: one
// past the rightmost non-blank cell, or the first cell of a blank field. A
// field whose last cell is not blank is full: the edit column is the mark's
// cell, where typing is refused.
void enterField(const FieldLayout& field);

// Applies one key to the current field and says whether it took it: every
// ascii key is taken (Backspace erases the last character, Ctrl+Backspace
// the whole field, a printable character is typed at the edit column; a
// refused key shows its message on the bottom row); extended keys, and any
// key while no field was entered, are left to the screen. Keys the screen
// gives other meanings (Enter, Esc) must be taken by it first.
bool editFieldKey(Key key);

// The field's width characters read back from its cells, trailing blanks
// removed (leading and inner blanks kept). The cursor is left on the field's
// last cell, shown: callers place it again.
std::string readFieldText(const FieldLayout& field);

// Puts the cursor back at the current field's edit column and shows it (after
// a menu or a message drew elsewhere); nothing when no field was entered.
void returnToField();

}  // namespace fiximp
