// The signals that a failing write raises: SIGPIPE (the reader of a pipe
// is gone) and SIGXFSZ (the file size limit is reached). By default they
// end the program without a word, in the middle of whatever it was writing;
// ignored, the write fails instead (EPIPE, EFBIG) and gets its message.
#pragma once

#include <signal.h>
#include <spawn.h>

namespace platform {

// Ignores both signals; every program calls it at start.
void ignoreWriteSignals();

// An ignored signal stays ignored in a program started from this one: the
// attributes give both back their default handling in the started program.
void defaultWriteSignalsOnSpawn(posix_spawnattr_t& attributes);

// The same for a program that takes this one's place (exec): both signals
// get their default handling here and now; the handling they had is
// answered, to be given back when the program could not be started.
struct WriteSignalHandling {
  struct sigaction pipe;
  struct sigaction fileSize;
};
WriteSignalHandling defaultWriteSignals();
void restoreWriteSignals(const WriteSignalHandling& saved);

}  // namespace platform
