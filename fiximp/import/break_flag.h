// The interruption flag: Ctrl-Break (Ctrl+C) ends a long import or scan
// after the record being worked on, without ending the program. In batch
// mode SIGTERM and SIGHUP do the same, so that a run stopped from outside
// still closes its table and writes its summary.
#pragma once

#include <csignal>

namespace fiximp {

// Set by the Ctrl-Break handler; the loops read it once per record, and
// the source reader whenever it goes to the file for more.
extern volatile std::sig_atomic_t importInterrupted;

// Clears importInterrupted and makes Ctrl-Break set it instead of ending
// the program. A second break while the flag is set ends the program.
void installBreakHandler();

// Gives Ctrl-Break back to its default handling: ending the program.
void restoreBreakDefault();

// The signal that set importInterrupted (SIGINT, SIGTERM, SIGHUP), or 0
// when it is clear.
int importBreakSignal();

}  // namespace fiximp
