// fiximp's interactive mode: the primary menu and its file-name prompts.
#pragma once

namespace fiximp {

// Runs the primary menu until the user leaves it, then leaves the screen
// cleared with the cursor at the start of the bottom row and the terminal
// given back. False (with a message on standard error) if the terminal
// cannot run the full-screen mode.
bool runPrimaryMenu();

}  // namespace fiximp
