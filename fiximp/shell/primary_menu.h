// fiximp's interactive mode: the primary menu, its file-name prompts, and
// the one key loop through which every key passes, the editor's included.
#pragma once

namespace fiximp {

// Runs the primary menu until the user selects Exit. Leaves the screen
// cleared with the cursor at the start of the bottom row and the terminal
// given back. A terminal that cannot show the full screen ends the program
// in initScreen (reason on standard error, exit status 2).
void runPrimaryMenu();

}  // namespace fiximp
