// fiximp's help screens: shown by F1 over the current screen in interactive
// mode, and printed by -HELP.
#pragma once

#include "fiximp/shell/screen_mode.h"
#include "fiximp/spec/printout.h"

namespace fiximp {

// Shows the help screens of `mode` one after the other, each ended by
// "Press any key to continue...." and one key, and then brings back the
// screen, the cursor position and its visibility as they were.
void showHelp(ScreenMode mode);

// Prints every help screen on the printer as one printout whose page
// headers name "Help Screens"; a centred title is printed inside a line of
// hyphens. Leaves specFileName set to "Help Screens". The result says
// whether the printer took it and which file it went to.
PrintoutResult printHelpScreens();

}  // namespace fiximp
