#include "fiximp/shell/primary_menu.h"

#include "fiximp/screen/screen.h"

namespace fiximp {

// The menu itself comes with its own work; until then interactive mode
// starts the full screen and leaves it as the menu's end does.
void runPrimaryMenu() {
  initScreen();
  clearScreen();
  setCursor(kBottomRow, 0);
  showCursor();
  endScreen();
}

}  // namespace fiximp
