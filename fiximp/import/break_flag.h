// The interruption flag: Ctrl-Break (Ctrl+C) ends a long import or scan
// after the record being worked on, without ending the program.
#pragma once

#include <csignal>

namespace fiximp {

// Set by the Ctrl-Break handler; the loops read it once per record.
extern volatile std::sig_atomic_t importInterrupted;

// Clears importInterrupted and makes Ctrl-Break set it instead of ending
// the program.
void installBreakHandler();

// Gives Ctrl-Break back to its default handling: ending the program.
void restoreBreakDefault();

}  // namespace fiximp
