/*
 * Lays out the editor's screen and carries values between its input fields and the specs. Two
 * tables of field positions, one per pane, serve drawing, showing and reading back alike, so a
 * field is moved or resized in one place. The editor draws the empty screen first, then shows the
 * values, and reads a pane back before it checks, prints or saves it. No editing state is kept
 * here: the current pane, field and menu selection are passed in or stay with the caller.
 */
#include "fiximp/shell/spec_editor_screen.h"

#include <cstdio>
#include <string>
#include <vector>

#include "fiximp/screen/message_line.h"
#include "fiximp/screen/text_table.h"
#include "fiximp/spec/spec_checks.h"

namespace fiximp {
namespace {

// The labels are 18 characters wide from column 0, which leaves two blank columns before the
// fields.
constexpr int kFieldColumn = 20;
constexpr int kTopRule = 2, kMiddleRuleAbove = 10, kMiddleRuleBelow = 12, kBottomRule = 23;
constexpr int kFieldSpecNumberRow = 11;
constexpr int kModeRow = 22;

// The order must match both the field constants used below and the field numbers in check results,
// as the cursor is sent to a failing field by this index. Widths come from the capacities of the
// spec's members, so field and member agree in size.
constexpr FieldLayout kTableSourceFields[kPaneFieldCount] = {
    {3, kFieldColumn, static_cast<int>(kTableNameCapacity), FieldKind::AnyPrintable},
    {5, kFieldColumn, static_cast<int>(kActionCapacity), FieldKind::AnyPrintable},
    {7, kFieldColumn, static_cast<int>(kSourceFileNameCapacity), FieldKind::AnyPrintable},
    {9, kFieldColumn, static_cast<int>(kRecordLengthCapacity), FieldKind::DigitsOnly},
};
constexpr FieldLayout kFieldSpecFields[kPaneFieldCount] = {
    {13, kFieldColumn, static_cast<int>(kFieldNameCapacity), FieldKind::AnyPrintable},
    {15, kFieldColumn, static_cast<int>(kFieldTypeCapacity), FieldKind::AnyPrintable},
    {17, kFieldColumn, static_cast<int>(kStartPositionCapacity), FieldKind::DigitsOnly},
    {19, kFieldColumn, static_cast<int>(kFieldLengthCapacity), FieldKind::DigitsOnly},
};

// The pane titles end at column 79: 62 + 18 and 70 + 10 are both 80.
const std::vector<TextItem>& labels() {
  static const std::vector<TextItem> items = {
      {"       Table Name:", 3, 0},         {"Table/Source Specs", 3, 62},
      {"           Action:", 5, 0},         {"(Create, Append, Overwrite)", 5, 30},
      {" Source File Name:", 7, 0},         {"    Record Length:", 9, 0},
      {"       Field Name:", 13, 0},        {"Field Spec", 13, 70},
      {"       Field Type:", 15, 0},        {"Starting Position:", 17, 0},
      {"     Field Length:", 19, 0},
  };
  return items;
}

// The same line serves both panes, though F3 works only in the Field Spec pane and F4 only in the
// Table/Source pane.
const std::vector<TextItem>& statusLine() {
  static const std::vector<TextItem> items = {
      {"F1 = Help   F2 = Save   F3 = UpImage   F4 = DownImage   F10 = Menu", kMessageRow, 6}};
  return items;
}

void drawModeLine(std::string_view modeWord, std::string_view fileName) {
  std::string text = std::string(modeWord) + " " + std::string(fileName);
  // Cutting the text to the screen width keeps the start column below from going negative. On 80
  // columns "Modifying SALES.SPC", 19 characters, starts at column 61.
  if (text.size() > static_cast<size_t>(kScreenColumns)) text.resize(kScreenColumns);
  writeReverse(kModeRow, kScreenColumns - static_cast<int>(text.size()), text);
}

}  // namespace

// The index is not checked; callers wrap it into 0 to 3 first.
const FieldLayout& paneField(EditorPane pane, int index) {
  return pane == EditorPane::TableSource ? kTableSourceFields[index] : kFieldSpecFields[index];
}

// The order must follow SpecMenuItem, because the editor casts the selected index to it. Each
// column is the previous one plus the word's length plus two blanks: Cancel at 6, so Print at 6 +
// 6 + 2 = 14. The array is static because the returned span only points to it.
std::span<const MenuItem> specMenuItems() {
  static const MenuItem items[] = {
      {0, "Save", "Save current specification to disk"},
      {6, "Cancel", "Cancel current specification edit"},
      {14, "Print", "Print current specification file"},
      {21, "Import", "Import source file into Tangrim table"},
      {29, "Resume", "Resume current specification edit"},
  };
  return items;
}

void drawEditorScreen(std::string_view modeWord, std::string_view fileName) {
  setStatusLine(statusLine());
  hideCursor();
  clearScreen();
  drawTextTable(labels());
  for (int row : {kTopRule, kMiddleRuleAbove, kMiddleRuleBelow, kBottomRule}) drawRule(row);
  for (EditorPane pane : {EditorPane::TableSource, EditorPane::FieldSpec})
    for (int i = 0; i < kPaneFieldCount; ++i) showFieldValue(paneField(pane, i), "");
  clearMessage();
  drawModeLine(modeWord, fileName);
}

void drawFieldSpecNumber(int number, int count) {
  char text[32];
  // Three places hold the largest count, 255, so the text keeps its width of 23 characters and
  // fits the buffer.
  std::snprintf(text, sizeof text, "Field Spec # %3d of %3d", number, count);
  clearRow(kFieldSpecNumberRow);
  writeNormal(kFieldSpecNumberRow, 0, text);
}

void showTableSource(const ImportSpec& spec) {
  showFieldValue(kTableSourceFields[TableNameField], spec.tableName.view());
  showFieldValue(kTableSourceFields[ActionField], spec.action.view());
  showFieldValue(kTableSourceFields[SourceFileNameField], spec.sourceFileName.view());
  showFieldValue(kTableSourceFields[RecordLengthField], spec.recordLength.view());
}

void showFieldSpec(const FieldSpec& field) {
  showFieldValue(kFieldSpecFields[FieldNameField], field.fieldName.view());
  showFieldValue(kFieldSpecFields[FieldTypeField], field.fieldType.view());
  showFieldValue(kFieldSpecFields[StartPositionField], field.startPosition.view());
  showFieldValue(kFieldSpecFields[FieldLengthField], field.fieldLength.view());
}

// Overwrites all four values, so the pane must have been shown first; read just after
// drawEditorScreen, the empty bars would blank the spec.
void readTableSource(ImportSpec& spec) {
  spec.tableName.assign(readFieldText(kTableSourceFields[TableNameField]));
  spec.action.assign(readFieldText(kTableSourceFields[ActionField]));
  spec.sourceFileName.assign(readFieldText(kTableSourceFields[SourceFileNameField]));
  spec.recordLength.assign(readFieldText(kTableSourceFields[RecordLengthField]));
}

// The screen doesn't know which field spec it shows: pass the one on display, before the current
// index changes.
void readFieldSpec(FieldSpec& field) {
  field.fieldName.assign(readFieldText(kFieldSpecFields[FieldNameField]));
  field.fieldType.assign(readFieldText(kFieldSpecFields[FieldTypeField]));
  field.startPosition.assign(readFieldText(kFieldSpecFields[StartPositionField]));
  field.fieldLength.assign(readFieldText(kFieldSpecFields[FieldLengthField]));
}

void openSpecMenu() {
  hideCursor();
  clearRow(kMenuRow);
  clearRow(kMenuDescriptionRow);
  drawMenu(specMenuItems());
  // -1 stands for no earlier selection; 0 is Save.
  selectMenuItem(specMenuItems(), -1, 0);
}

void closeSpecMenu() {
  clearRow(kMenuRow);
  clearRow(kMenuDescriptionRow);
  // Brings back the cursor that openSpecMenu hid, in the field where the user was typing.
  returnToField();
}

}  // namespace fiximp
