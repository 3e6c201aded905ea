// fiximp's help screens: to be shown by F1 in interactive mode and printed
// by -HELP.
//
// Not built yet: there are no help texts, so -HELP prints nothing; only the
// printout's title is set.
#pragma once

namespace fiximp {

// Will print every help screen on the printer. Leaves specFileName set to
// "Help Screens", the title its page headers use.
void printHelpScreens();

}  // namespace fiximp
