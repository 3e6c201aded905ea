// fiximp's interactive mode: the primary menu and its file-name prompts.
//
// Not built yet: runPrimaryMenu starts the full screen and leaves it again
// at once, as leaving the menu will, so that interactive mode already ends
// the way it must (a cleared screen, "End Spec Editor" on the bottom row).
#pragma once

namespace fiximp {

// Will run the primary menu until the user leaves it. Leaves the screen
// cleared with the cursor at the start of the bottom row and the terminal
// given back. A terminal that cannot show the full screen ends the program
// in initScreen (reason on standard error, exit status 2).
void runPrimaryMenu();

}  // namespace fiximp
