// Ctrl-Break, which is Ctrl+C (SIGINT) on this machine. In a batch run,
// SIGTERM and SIGHUP (the other requests to stop) can be breaks too.
#pragma once

#include <csignal>

namespace platform {

enum class BreakSignals {
  CtrlC,        // SIGINT only
  CtrlCAndEnd,  // SIGINT, SIGTERM and SIGHUP; one that was ignored at start stays ignored
};

// From now on a break only sets *flag to 1, and breakSignal() tells which
// signal it was. A second break while *flag is still set ends the program at
// once, as defaultBreak would: the user will not wait for the first one to be
// honoured. Interrupted reads and waits carry on (SA_RESTART), so a key read
// is not cut short; awaitInputOrBreak is the wait that a break ends.
void catchBreak(volatile std::sig_atomic_t* flag, BreakSignals signals = BreakSignals::CtrlC);

// The signal that set the flag since the last catchBreak (SIGINT, SIGTERM or
// SIGHUP), or 0.
int breakSignal();

// The system's default handling for the break signals: a break ends the
// program, with the undos of exit_hooks run first (the terminal given back),
// dying of the signal (a shell shows 128 + its number).
void defaultBreak();

// Waits until descriptor fd has something to read (data, its end, or an
// error for the read to report). False, without waiting, once a break has
// set the flag that catchBreak was given: a read of a pipe whose writer
// is silent cannot hold the program past a break.
bool awaitInputOrBreak(int fd);

}  // namespace platform
