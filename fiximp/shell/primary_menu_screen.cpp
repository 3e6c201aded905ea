/*
 * Draws the primary menu by writing fixed text at fixed rows through the screen library, and keeps
 * no state between calls. The menu labels and the file-name prompt take turns on the top two rows,
 * so openPrompt and closePrompt clear both before they write. The status line has to be installed
 * before drawPrimaryMenuScreen, because the clearMessage call there is what draws it.
 */
#include "fiximp/shell/primary_menu_screen.h"

#include <string>
#include <vector>

#include "fiximp/screen/message_line.h"
#include "fiximp/screen/screen.h"

namespace fiximp {
namespace {

constexpr int kTopRule = 2, kBottomRule = 23, kHintRow = 22;
constexpr int kBannerRow = 11, kReleaseColumn = 34;
constexpr std::string_view kRelease = "Release 3.0";
constexpr std::string_view kNotices[] = {"Fixed Length Import for Tangrim Tables",
                                         "Choose a selection from the menu above"};
constexpr int kPromptWidth = 32;

// The order must match Selection, whose values index this table. A column is the previous one plus
// that label's length and two blanks: Modify at 8 has six letters, so Print starts at 16.
const std::vector<MenuItem> kItems = {
    {0, "Create", "Create new specification file"},
    {8, "Modify", "Modify existing specification file"},
    {16, "Print", "Print specification file contents"},
    {23, "Import", "Import source file into Tangrim table"},
    {31, "Length", "Verify import record length"},
    {39, "Exit", "Leave the specification editor"},
};

// Code page 437: \x11 and \x10 point left and right, \xD9 is the Enter glyph.
const std::vector<TextItem> kHints = {
    {"Use \x11- and -\x10 to highlight selection", kHintRow, 0},
    {"Press \x11\xD9 to make selection", kHintRow, 54},
};

const std::vector<TextItem> kStatusLine = {
    {"Fixed Length Import - Specification Editor", kMessageRow, 0},
    {"F1 = Help", kMessageRow, 71},
};

// An odd remainder rounds to the left. Both notices have 38 characters, so on 80 columns they
// start at (80 - 38) / 2 = 21.
int centredColumn(std::string_view text) { return (kScreenColumns - static_cast<int>(text.size())) / 2; }

bool isLength(Selection selection) { return selection == Selection::Length; }

std::string_view promptLabel(Selection selection) {
  return isLength(selection) ? "Import File Name:" : "Spec File Name:";
}

std::string promptInstruction(Selection selection) {
  switch (selection) {
    case Selection::Create: return "Enter specification file name to create";
    case Selection::Modify: return "Enter specification file name to modify";
    case Selection::Print: return "Enter specification file name to print";
    case Selection::Import: return "Enter specification file name to import";
    case Selection::Length: return "Enter file name for record length verification";
    case Selection::Exit: break;
  }
  return "";
}

void drawMenuRows() {
  drawMenu(kItems);
  selectMenuItem(kItems, -1, static_cast<int>(Selection::Create));
}

}  // namespace

std::span<const MenuItem> primaryMenuItems() { return kItems; }

// The column is the label's length plus one blank: 15 + 1 for the spec file label, 17 + 1 for the
// import file label. A changed label needs a new column here.
FieldLayout promptField(Selection selection) {
  return {kMenuRow, isLength(selection) ? 18 : 16, kPromptWidth, FieldKind::AnyPrintable};
}

void installMenuStatusLine() { setStatusLine(kStatusLine); }

void drawPrimaryMenuScreen() {
  ScreenBatch batch;
  hideCursor();
  clearScreen();
  drawTextTable(kHints);
  clearMessage();
  drawRule(kTopRule);
  drawRule(kBottomRule);
  drawMenuRows();
}

void drawBanner() {
  ScreenBatch batch;
  writeNormal(kBannerRow, kReleaseColumn, kRelease);
  for (int i = 0; i < 2; ++i) writeNormal(kBannerRow + 1 + i, centredColumn(kNotices[i]), kNotices[i]);
}

void eraseBanner() {
  ScreenBatch batch;
  // Covers the release row and the two notice rows, 11 to 13; a further notice would need a higher
  // bound.
  for (int row = kBannerRow; row <= kBannerRow + 2; ++row) clearRow(row);
}

void openPrompt(Selection selection, std::string_view initialText) {
  ScreenBatch batch;
  clearRow(kMenuRow);
  clearRow(kMenuDescriptionRow);
  writeNormal(kMenuRow, 0, promptLabel(selection));
  writeNormal(kMenuDescriptionRow, 0, promptInstruction(selection));
  const FieldLayout field = promptField(selection);
  showFieldValue(field, initialText);
  // Entered last, after the texts are written, so that the cursor ends up in the field.
  enterField(field);
}

void closePrompt() {
  ScreenBatch batch;
  hideCursor();
  clearRow(kMenuRow);
  clearRow(kMenuDescriptionRow);
  drawMenuRows();
}

}  // namespace fiximp
