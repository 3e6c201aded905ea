// The specification editor: two panes of four fields over the one
// importSpec, paging through its field specs, and the specification menu.
// Values live in the screen fields and are read back into importSpec only
// when they are checked, printed or saved.
#include "fiximp/shell/spec_editor.h"

#include <cerrno>
#include <string>

#include "fiximp/import/import_driver.h"
#include "fiximp/screen/message_line.h"
#include "fiximp/shell/message_texts.h"
#include "fiximp/shell/spec_editor_screen.h"
#include "fiximp/spec/abort_on_file_error.h"
#include "fiximp/spec/import_spec.h"
#include "fiximp/spec/spec_checks.h"
#include "fiximp/spec/spec_file.h"
#include "fiximp/spec/spec_listing.h"
#include "platform/files/host_path.h"

namespace fiximp {
namespace {

constexpr std::string_view kTooManyFieldSpecs = "Cannot have more than 255 field specs";

struct EditorState {
  long current = 0;  // index of the field spec in the Field Spec pane
  EditorPane pane = EditorPane::TableSource;
  int field = 0;  // current field of the pane
  bool menuOpen = false;
  int menuSelection = 0;
  CheckMemory memory;  // what the checks remember across this run
};

EditorState editor;

long fieldSpecCount() { return static_cast<long>(importSpec.fieldSpecs.size()); }
FieldSpec& currentFieldSpec() { return importSpec.fieldSpecs[static_cast<size_t>(editor.current)]; }

// Moves the mark and the cursor to field k of the pane (wrapping), which
// becomes the current pane.
void moveToField(EditorPane pane, int k) {
  markField(paneField(editor.pane, editor.field), kNoFieldMark);
  editor.pane = pane;
  editor.field = (k % kPaneFieldCount + kPaneFieldCount) % kPaneFieldCount;
  const FieldLayout& field = paneField(editor.pane, editor.field);
  markField(field, kCurrentFieldMark);
  enterField(field);
}

// A refused step keeps the cursor where the user was typing.
void refuse(std::string_view message) {
  showMessage(message);
  returnToField();
}

// Shows field spec i (-1 is the last; the count appends a new empty one);
// false, with the reason shown, when a new one would be too many.
bool showFieldSpecAt(long i) {
  if (i < 0) i = fieldSpecCount() - 1;
  if (i >= fieldSpecCount()) {
    if (fieldSpecCount() >= static_cast<long>(kMaxFieldSpecs)) {
      refuse(kTooManyFieldSpecs);
      return false;
    }
    importSpec.fieldSpecs.emplace_back();
    i = fieldSpecCount() - 1;
    showMessage("Adding new field spec");
  }
  editor.current = i;
  drawFieldSpecNumber(static_cast<int>(i + 1), static_cast<int>(fieldSpecCount()));
  showFieldSpec(currentFieldSpec());
  return true;
}

bool failAt(EditorPane pane, const CheckResult& result) {
  if (result.passed()) return true;
  showMessage(result.message);
  moveToField(pane, result.field);
  return false;
}

bool checkTablePane() {
  readTableSource(importSpec);
  return failAt(EditorPane::TableSource, checkTableSource(importSpec, editor.memory));
}

bool checkFieldPane() {
  readFieldSpec(currentFieldSpec());
  return failAt(EditorPane::FieldSpec,
                checkFieldSpec(importSpec.fieldSpecs, static_cast<size_t>(editor.current), editor.memory));
}

// Both panes read back, the Table/Source pane checked first; a failure
// leaves the cursor, the mark and the current pane on the invalid field.
bool validateAll() {
  readTableSource(importSpec);
  readFieldSpec(currentFieldSpec());
  return checkTablePane() && checkFieldPane();
}

// Save: Leave once the file is written. A write that fails leaves the file
// being replaced as it was and says why; the work stays on the screen.
EditorStep save() {
  if (!validateAll()) return EditorStep::Stay;
  const SpecFileError failure =
      tryWriteSpecFile(platform::fileServicePath(specFileName.view()), importSpec);
  if (!failure.failed()) return EditorStep::Leave;
  errno = failure.error;
  refuse(fitMessage(std::string(failure.message) + ": " + fileErrorReason()));
  return EditorStep::Stay;
}

void goToFieldSpec(long target) {
  if (!checkFieldPane()) return;
  if (showFieldSpecAt(target)) moveToField(EditorPane::FieldSpec, 0);
}

void insertFieldSpec() {
  if (!checkFieldPane()) return;
  if (fieldSpecCount() >= static_cast<long>(kMaxFieldSpecs)) return refuse(kTooManyFieldSpecs);
  importSpec.fieldSpecs.insert(importSpec.fieldSpecs.begin() + editor.current, FieldSpec{});
  showFieldSpecAt(editor.current);
  moveToField(EditorPane::FieldSpec, 0);
  showMessage("Inserting new field spec");
}

void deleteFieldSpec() {
  if (fieldSpecCount() < 2) return refuse("Cannot delete last field spec");
  importSpec.fieldSpecs.erase(importSpec.fieldSpecs.begin() + editor.current);
  showMessage("Field spec deleted");
  if (editor.current >= fieldSpecCount()) editor.current = fieldSpecCount() - 1;
  showFieldSpecAt(editor.current);
  moveToField(EditorPane::FieldSpec, 0);
}

void switchPane() {
  if (editor.pane == EditorPane::TableSource ? checkTablePane() : checkFieldPane())
    moveToField(editor.pane == EditorPane::TableSource ? EditorPane::FieldSpec : EditorPane::TableSource, 0);
}

// Keys only the Field Spec pane has; false for any other key.
bool fieldPaneKey(Key key) {
  if (key == keys::home) {
    goToFieldSpec(0);
  } else if (key == keys::end) {
    goToFieldSpec(fieldSpecCount() - 1);
  } else if (key == keys::pageUp) {
    goToFieldSpec(editor.current - 1);
  } else if (key == keys::pageDown) {
    goToFieldSpec(editor.current + 1);
  } else if (key == keys::insert) {
    insertFieldSpec();
  } else if (key == keys::del) {
    deleteFieldSpec();
  } else {
    return false;
  }
  return true;
}

void openMenu() {
  editor.menuOpen = true;
  editor.menuSelection = 0;
  openSpecMenu();
}

void closeMenu() {
  editor.menuOpen = false;
  editor.menuSelection = 0;
  closeSpecMenu();
}

EditorStep paneKey(Key key) {
  const bool inFieldPane = editor.pane == EditorPane::FieldSpec;
  if (key == keys::enter) {
    moveToField(editor.pane, editor.field + 1);
  } else if (key.ascii) {
    editFieldKey(key);  // refuses control characters itself
  } else if (key == keys::up || key == keys::down) {
    moveToField(editor.pane, editor.field + (key == keys::up ? -1 : 1));
  } else if (key == keys::f2) {
    return save();
  } else if (key == keys::f10) {
    openMenu();
  } else if (key == (inFieldPane ? keys::f3 : keys::f4)) {
    switchPane();
  } else if (!inFieldPane || !fieldPaneKey(key)) {
    showMessage(kKeyNotValidHere);
  }
  return EditorStep::Stay;
}

void printFromMenu() {
  showMessage("Printing specifications");
  showScreenNow();  // before the printout, which may take long
  readTableSource(importSpec);
  readFieldSpec(currentFieldSpec());
  const std::string report = printoutReport(printSpecification(importSpec, specFileName.view()));
  clearMessage();
  closeMenu();
  if (!report.empty()) showMessage(report);
}

void importFromMenu() {
  if (validateAll()) {
    saveScreen();
    runImport(importSpec);
    restoreScreen();
  }
  closeMenu();
}

EditorStep runMenuItem(SpecMenuItem item) {
  switch (item) {
    case SpecMenuItem::Save:
      if (save() == EditorStep::Leave) return EditorStep::Leave;
      closeMenu();
      break;
    case SpecMenuItem::Cancel: return EditorStep::Leave;
    case SpecMenuItem::Print: printFromMenu(); break;
    case SpecMenuItem::Import: importFromMenu(); break;
    case SpecMenuItem::Resume: closeMenu(); break;
  }
  return EditorStep::Stay;
}

EditorStep menuKey(Key key) {
  const auto items = specMenuItems();
  if (key == keys::enter) return runMenuItem(static_cast<SpecMenuItem>(editor.menuSelection));
  if (key == keys::escape) {
    closeMenu();
  } else if (key == keys::left || key == keys::right) {
    editor.menuSelection =
        selectMenuItem(items, editor.menuSelection, editor.menuSelection + (key == keys::left ? -1 : 1));
  } else if (key == keys::f2) {
    return save();
  } else if (!key.ascii) {
    showMessage(kKeyNotValidHere);
  } else if (const int chosen = findMenuItemByKey(items, key); chosen < 0) {
    showMessage(kInvalidMenuChoice);
  } else {
    editor.menuSelection = selectMenuItem(items, editor.menuSelection, chosen);
    return runMenuItem(static_cast<SpecMenuItem>(chosen));
  }
  return EditorStep::Stay;
}

}  // namespace

void runEditor(EditorMode mode) {
  editor = EditorState{};
  drawEditorScreen(mode == EditorMode::Create ? "Creating" : "Modifying", specFileName.view());
  showFieldSpecAt(0);
  showTableSource(importSpec);
  moveToField(EditorPane::TableSource, 0);
}

EditorStep editorKey(Key key) { return editor.menuOpen ? menuKey(key) : paneKey(key); }

ScreenMode editorScreenMode() {
  if (editor.menuOpen) return ScreenMode::SpecMenu;
  return editor.pane == EditorPane::TableSource ? ScreenMode::TablePane : ScreenMode::FieldPane;
}

}  // namespace fiximp
