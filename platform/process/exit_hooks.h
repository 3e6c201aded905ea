// Every way out of a program gives the machine back as it was found.
//
// Whatever changes process-wide state that must be undone (the terminal put
// into full-screen or raw mode) pushes an undo action here. `exitProgram`,
// `std::exit`, a return from `main` and the fatal signals all run the undos
// that are still pushed, newest first, each at most once.
#pragma once

namespace platform {

// An undo action. `fromSignal` is true when a fatal signal runs it: it may
// then use only async-signal-safe calls (write, tcsetattr, ...).
using UndoAction = void (*)(bool fromSignal);

// At most this many undos are pushed at a time; more is a programming error.
inline constexpr int kMaxUndoActions = 16;

// Pushes an undo action; the first push also installs the fatal-signal
// handlers and an atexit hook that runs the undos.
void pushUndo(UndoAction action);
// Removes the newest push of `action` without running it (the caller undid
// the change itself). Does nothing if it is not pushed.
void popUndo(UndoAction action);
// Runs the pushed undos, newest first, and removes them.
void runUndos();

// Runs the undos, flushes the standard streams and ends the program with
// `status`.
[[noreturn]] void exitProgram(int status);

// On SIGTERM, SIGHUP, SIGQUIT and SIGABRT (and the fault signals when no
// other handler, e.g. a sanitizer's, has claimed them): runs the undos with
// fromSignal = true, then dies of the signal as it would have. Called by the
// first pushUndo; safe to call again.
void installFatalSignalHandlers();

// Runs the undos with fromSignal = true; for signal handlers (ctrl_break).
void runUndosFromSignal();

}  // namespace platform
