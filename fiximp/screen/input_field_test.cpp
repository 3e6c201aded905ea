// Input fields on the memory backend: the text lives in the cells, and every
// key rule is read back from them.
#include "fiximp/screen/input_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiximp/screen/message_line.h"
#include "fiximp/screen/testing/memory_screen.h"

namespace fiximp {
namespace {

// Covers cells 16 to 47 of row 0, so its mark goes into column 48.
constexpr FieldLayout kNameField{0, 16, 32, FieldKind::AnyPrintable};
// Covers cells 20 to 24 of row 9, so its mark goes into column 25.
constexpr FieldLayout kLengthField{9, 20, 5, FieldKind::DigitsOnly};

std::string spaces(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

int cursorColumn() {
  int row = 0, column = 0;
  getCursor(row, column);
  return column;
}

int cursorRow() {
  int row = 0, column = 0;
  getCursor(row, column);
  return row;
}

// The status line and the message flag are static and outlive a test, so SetUp resets both. The
// screen member is constructed before SetUp runs, which lets clearMessage draw on it.
class InputField : public testing::Test {
 protected:
  void SetUp() override {
    setStatusLine({});
    clearMessage();
  }
  MemoryScreen screen;
};

TEST_F(InputField, ShownValueIsAReverseBarWithTheTextAtItsStart) {
  writeNormal(0, 0, "Spec File Name:");
  showFieldValue(kNameField, "DATA.SPC");
  EXPECT_EQ(screen.rowText(0), "Spec File Name: DATA.SPC");
  // The 16 cells left of the field stay normal, and all 32 cells of the field are reversed, not
  // just the 8 that hold text.
  EXPECT_EQ(screen.attributeRow(0), std::string(16, '.') + std::string(32, 'R'));
  EXPECT_EQ(cursorRow(), 0);
  EXPECT_EQ(cursorColumn(), 24);  // just after the text
  EXPECT_EQ(readFieldText(kNameField), "DATA.SPC");
}

TEST_F(InputField, ShownValueStaysInsideTheField) {
  // Occupies the cells from column 25, just right of the field, where the '6' and '7' would land
  // if the text were not cut to five characters.
  writeNormal(9, 25, "next");
  showFieldValue(kLengthField, "1234567");
  EXPECT_EQ(screen.rowText(9), spaces(20) + "12345next");
  EXPECT_EQ(cursorColumn(), 25);
  showFieldValue(kLengthField, "\n\a");  // control bytes are cells, not cursor moves
  EXPECT_EQ(screen.character(9, 20), '\n');
  EXPECT_EQ(cursorRow(), 9);
  EXPECT_EQ(cursorColumn(), 22);
  EXPECT_EQ(screen.bellCount(), 0);
}

TEST_F(InputField, MarkSitsJustRightOfTheFieldInNormalVideo) {
  showFieldValue(kLengthField, "");
  // Hidden beforehand, so that the check below shows markField turning the cursor on whatever its
  // state was.
  hideCursor();
  markField(kLengthField, kCurrentFieldMark);
  EXPECT_EQ(screen.rowText(9), spaces(25) + "◄");
  // The row ends with the five reversed cells: the mark in column 25 has the normal attribute, and
  // attributeRow leaves trailing normal cells out.
  EXPECT_EQ(screen.attributeRow(9), std::string(20, '.') + "RRRRR");
  EXPECT_TRUE(isCursorShown());
  markField(kLengthField, kNoFieldMark);
  EXPECT_EQ(screen.rowText(9), "");
}

TEST_F(InputField, EnteringPutsTheCursorAfterTheRightmostCharacter) {
  struct Case {
    const char* name;
    FieldLayout field;
    std::string text;
    int editOffset;
  };
  const std::vector<Case> cases = {
      {"blank field", kNameField, "", 0},
      {"inner blank", kNameField, "AB CD", 5},
      {"leading blanks", kNameField, "  x", 3},
      {"full field: the mark's cell", kLengthField, "12345", 5},
  };
  for (const Case& c : cases) {
    showFieldValue(c.field, c.text);
    // Parks the cursor on another row and hides it, so that the position and visibility checked
    // below can only come from enterField.
    setCursor(20, 0);
    hideCursor();
    enterField(c.field);
    EXPECT_EQ(cursorRow(), c.field.row) << c.name;
    EXPECT_EQ(cursorColumn(), c.field.column + c.editOffset) << c.name;
    EXPECT_TRUE(isCursorShown()) << c.name;
  }
}

// One key sequence typed into a freshly shown and entered field.
struct KeyCase {
  const char* name;
  FieldLayout field;
  std::string initial;
  std::vector<Key> keys;
  std::string text;     // readFieldText afterwards
  std::string message;  // on the bottom row, "" for none
  int editOffset;       // cursor column - field column afterwards
};

// The bottom row as rowText should give it: the message pushed against the right edge, so 28
// characters get 52 blanks in front. Without a message the row is empty, because SetUp installs an
// empty status line.
std::string messageRow(const std::string& message) {
  return message.empty() ? "" : spaces(kScreenColumns - static_cast<int>(message.size())) + message;
}

// Makes ascii keys from the characters of `text`; the cast keeps characters above 127 from
// becoming negative codes.
std::vector<Key> typed(std::string_view text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back({true, static_cast<unsigned char>(c)});
  return keys;
}

TEST_F(InputField, KeyRules) {
  const std::vector<KeyCase> cases = {
      {"typing into a blank field", kNameField, "", typed("abc"), "abc", "", 3},
      {"typing after the shown text", kNameField, "AB", typed(" C"), "AB C", "", 4},
      {"leading blanks are kept", kNameField, "", typed("  x"), "  x", "", 3},
      {"a typed trailing blank is not read", kNameField, "", typed("ab "), "ab", "", 3},
      {"full field refuses a digit", kLengthField, "12345", typed("6"), "12345", "Cannot move outside of field", 5},
      {"full field: Backspace erases the last", kLengthField, "12345", {keys::backspace}, "1234", "", 4},
      {"Backspace at the first cell", kNameField, "", {keys::backspace}, "", "Cannot move outside of field", 0},
      {"Backspace twice", kNameField, "abc", {keys::backspace, keys::backspace}, "a", "", 1},
      {"Ctrl+Backspace blanks the field", kNameField, "AB CD", {keys::ctrlBackspace}, "", "", 0},
      {"Ctrl+Backspace on a full field", kLengthField, "12345", {keys::ctrlBackspace}, "", "", 0},
      {"digits only", kLengthField, "", typed("1a"), "1", "Only numbers allowed in this field", 1},
      {"digits only, checked before the room", kLengthField, "12345", typed("x"), "12345",
       "Only numbers allowed in this field", 5},
      {"Tab", kNameField, "ab", {Key{true, 9}}, "ab", "Key not valid here", 2},
      {"Esc", kNameField, "ab", {keys::escape}, "ab", "Key not valid here", 2},
      {"Enter", kNameField, "ab", {keys::enter}, "ab", "Key not valid here", 2},
      {"a code above 126", kLengthField, "", {Key{true, 130}}, "", "Key not valid here", 0},
      {"tilde is printable", kNameField, "", typed("~"), "~", "", 1},
  };
  for (const KeyCase& c : cases) {
    // editFieldKey does not remove an earlier message, so one left by the preceding case would
    // spoil this one.
    clearMessage();
    showFieldValue(c.field, c.initial);
    enterField(c.field);
    // A refused key must also return true: it was answered with a message, and the screen should
    // not handle it again.
    for (Key key : c.keys) EXPECT_TRUE(editFieldKey(key)) << c.name;
    // Has to be checked before readFieldText, which moves the cursor to the field's last cell.
    EXPECT_EQ(cursorColumn(), c.field.column + c.editOffset) << c.name;
    // Typing, erasing and refusing change characters but not attributes, so the bar keeps its full
    // width in every case.
    EXPECT_EQ(screen.attributeRow(c.field.row), std::string(c.field.column, '.') + std::string(c.field.width, 'R'))
        << c.name;
    EXPECT_EQ(screen.rowText(kMessageRow), messageRow(c.message)) << c.name;
    EXPECT_EQ(isMessageShown(), !c.message.empty()) << c.name;
    EXPECT_EQ(readFieldText(c.field), c.text) << c.name;
  }
}

TEST_F(InputField, ExtendedKeysAreLeftToTheScreen) {
  showFieldValue(kNameField, "ab");
  enterField(kNameField);
  // The last key has the code of a printable letter but is not ascii: the flag decides, not the
  // code.
  for (Key key : {keys::left, keys::right, keys::home, keys::del, keys::f1, Key{false, 'a'}})
    EXPECT_FALSE(editFieldKey(key)) << key.code;
  EXPECT_EQ(readFieldText(kNameField), "ab");
  EXPECT_FALSE(isMessageShown());
}

// The second enterField replaces the current field, so the digit goes after "12" and the first
// field keeps its text.
TEST_F(InputField, TypingGoesToTheCurrentFieldOnly) {
  showFieldValue(kNameField, "name");
  showFieldValue(kLengthField, "12");
  enterField(kNameField);
  enterField(kLengthField);
  editFieldKey({true, '3'});
  EXPECT_EQ(readFieldText(kNameField), "name");
  EXPECT_EQ(readFieldText(kLengthField), "123");
}

TEST_F(InputField, ReadingLeavesTheCursorOnTheLastCell) {
  showFieldValue(kNameField, "AB CD");
  enterField(kNameField);
  // Five characters from column 16 put the edit column at 21.
  EXPECT_EQ(cursorColumn(), 21);
  EXPECT_EQ(readFieldText(kNameField), "AB CD");
  // The last cell is 16 + 32 - 1 = 47. The edit column is still 21, which is what returnToField
  // uses below.
  EXPECT_EQ(cursorColumn(), 47);
  EXPECT_TRUE(isCursorShown());
  returnToField();
  EXPECT_EQ(cursorRow(), 0);
  EXPECT_EQ(cursorColumn(), 21);
  editFieldKey({true, 'E'});
  EXPECT_EQ(readFieldText(kNameField), "AB CDE");
}

TEST_F(InputField, AKeySendsOnlyTheCellsItChanges) {
  showFieldValue(kNameField, "ab");
  markField(kNameField, kCurrentFieldMark);
  enterField(kNameField);
  // The keys build on one another, starting from "ab". Ctrl+Backspace changes 2 cells because the
  // other 30 are blank already. The last Backspace then finds an empty field and draws the
  // 28-character message, whose inner blanks count too, since their attribute changes.
  const std::vector<std::pair<Key, int>> keyCells = {
      {{true, 'c'}, 1},
      {keys::backspace, 1},
      {keys::ctrlBackspace, 2},
      {keys::backspace, 28},  // the message, over a blank status line
  };
  for (auto [key, cells] : keyCells) {
    screen.resetTraffic();
    editFieldKey(key);
    // One update for a key, although it writes cells and moves the cursor: editFieldKey's batch
    // holds everything back until it ends.
    EXPECT_EQ(screen.updatesShown(), 1) << key.code;
    EXPECT_EQ(screen.cellsChanged(), cells) << key.code;
  }
  screen.resetTraffic();
  // Rewriting an equal mark and reading the field move or toggle the cursor but alter no cell.
  markField(kNameField, kCurrentFieldMark);  // already there
  readFieldText(kNameField);
  EXPECT_EQ(screen.cellsChanged(), 0);
}

}  // namespace
}  // namespace fiximp
