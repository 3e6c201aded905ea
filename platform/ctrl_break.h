// Ctrl-Break, which is Ctrl+C (SIGINT) on this machine.
#pragma once

#include <csignal>

namespace platform {

// From now on Ctrl+C only sets *flag to 1. Interrupted reads and waits carry
// on (SA_RESTART), so a key read is not cut short.
void catchBreak(volatile std::sig_atomic_t* flag);

// The system's default handling: Ctrl+C ends the program, with the undos of
// exit_hooks run first (the terminal given back), dying of SIGINT (a shell
// shows status 130).
void defaultBreak();

}  // namespace platform
