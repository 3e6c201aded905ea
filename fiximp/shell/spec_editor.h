// The seam between the primary menu and the specification editor: Create
// and Modify start the editor, and the menu's key loop then hands it every
// key until it is left.
#pragma once

#include "fiximp/screen/screen.h"
#include "fiximp/shell/screen_mode.h"

namespace fiximp {

enum class EditorMode {
  Create,  // a new spec file: importSpec holds one empty field spec
  Modify,  // importSpec was just read from specFileName
};

enum class EditorStep { Stay, Leave };

// Builds the editor's screen (its own status line included) for importSpec
// and specFileName, and makes it ready for editorKey.
void runEditor(EditorMode mode);

// Handles one key (F1 excepted: the key loop shows the help of
// editorScreenMode itself). Leave when the editor has been left by saving
// or cancelling; the key loop then frees the field specs and draws the
// primary menu.
EditorStep editorKey(Key key);

// TablePane, FieldPane or SpecMenu: where the editor stands now.
ScreenMode editorScreenMode();

}  // namespace fiximp
