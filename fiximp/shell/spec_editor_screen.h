// The specification editor's screen: the Table/Source pane above, the Field
// Spec pane below, each of four input fields, the field-spec number between
// them, the mode line, the status line, and the specification menu that
// opens on the two top rows.
#pragma once

#include <span>
#include <string_view>

#include "fiximp/screen/input_field.h"
#include "fiximp/screen/menu.h"
#include "fiximp/spec/import_spec.h"

namespace fiximp {

enum class EditorPane { TableSource, FieldSpec };
inline constexpr int kPaneFieldCount = 4;

// The specification menu's items in menu order; the value is the index.
enum class SpecMenuItem : int { Save, Cancel, Print, Import, Resume };

// Field `index` (0 to 3) of a pane, in the order the checks number them.
const FieldLayout& paneField(EditorPane pane, int index);

std::span<const MenuItem> specMenuItems();

// Installs the editor's status line, hides the cursor, clears the screen and
// draws the labels, pane titles, rules and the eight fields as empty bars;
// row 22 gets "<modeWord> <specFileName>" in reverse video.
void drawEditorScreen(std::string_view modeWord, std::string_view fileName);

// Row 11: "Field Spec # <number> of <count>".
void drawFieldSpecNumber(int number, int count);

// The values into the fields of a pane.
void showTableSource(const ImportSpec& spec);
void showFieldSpec(const FieldSpec& field);

// The values of a pane's fields read back from the screen.
void readTableSource(ImportSpec& spec);
void readFieldSpec(FieldSpec& field);

// The specification menu on rows 0 and 1, Save highlighted; and its removal.
void openSpecMenu();
void closeSpecMenu();

}  // namespace fiximp
