// fiximp's help screens: shown by F1 in interactive mode, printed by -HELP.
#pragma once

namespace fiximp {

// Prints every help screen on the printer. Leaves specFileName set to
// "Help Screens", the title its page headers use.
void printHelpScreens();

}  // namespace fiximp
