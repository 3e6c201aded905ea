// Stands in for the specification editor until it is built: a screen that
// says so, left again by any key.
#include "fiximp/screen/message_line.h"
#include "fiximp/shell/spec_editor.h"

namespace fiximp {

void runEditor(EditorMode) {
  hideCursor();
  clearScreen();
  writeNormal(11, 20, "The specification editor is not built yet");
  setStatusLine({});
  showMessage("Press any key to return to the primary menu");
}

EditorStep editorKey(Key) { return EditorStep::Leave; }

ScreenMode editorScreenMode() { return ScreenMode::TablePane; }

}  // namespace fiximp
