// fiximp's program entry: classifies the command line, sets the run flags,
// starts the interactive menu, a batch import or the help printout, and
// writes the closing line.
#pragma once

namespace fiximp {

// Exit statuses of the ends that are not fatal stops. The fatal stops have
// their own: 3 for file errors, 0 for the import engine's fatal stop, and 2
// when interactive mode finds no terminal it can use.
inline constexpr int kNormalEnd = 0;    // interactive end, help printout, batch import run
inline constexpr int kRejectedEnd = 1;  // bad arguments, or a spec file with invalid data

// Command line: none (interactive), "-HELP" (help printout), SPECFILE
// (batch import), or SPECFILE "-PRINT" (batch import, exceptions printed).
// Options are compared in uppercase and are uppercased in argv itself.
// Messages go to the console stream; every end that is not a fatal stop
// writes "End Spec Editor" last.
int runFiximp(int argc, char** argv);

}  // namespace fiximp
