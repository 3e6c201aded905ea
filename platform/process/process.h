// Programs started from this one: run and waited for, or started in this
// one's place. Paths are host paths; a program is never looked up in PATH.
//
//   const ProgramOutcome run = runProgramAndWait({"/bin/unpack", {"-o", archive}, directory});
//   if (!run.succeeded()) ...
#pragma once

#include <string>
#include <vector>

namespace platform {

struct ProgramCall {
  std::string program;                 // argv[0] as well
  std::vector<std::string> arguments;  // those that follow the program's name
  // The host directory the program runs in; empty: this program's own. A
  // relative program path is taken from there.
  std::string directory;
  // Standard input from /dev/null instead of this program's, for a tool
  // that must never read the user's keys (one that might ask a question).
  bool inputFromNull = false;
};

// What a program that was run and waited for wrote on its standard error,
// when the caller asked for it (at most the first kErrorOutputKept bytes).
inline constexpr std::size_t kErrorOutputKept = 4096;

enum class ProgramEnd {
  Exited,      // exitStatus holds its status
  Signalled,   // ended by the signal in `signal`
  NotStarted,  // error holds the errno value (no such program, directory, ...)
  NotWaited,   // started, but its end could not be learnt (errno in error)
};

struct ProgramOutcome {
  ProgramEnd end = ProgramEnd::NotStarted;
  int exitStatus = 0;
  int signal = 0;
  int error = 0;

  bool succeeded() const { return end == ProgramEnd::Exited && exitStatus == 0; }
};

// Runs the program with its standard output sent to /dev/null (standard
// input and error are this program's) and waits for its end. The write
// signals get their default handling in it, as any program expects. Should
// this program end on a fatal signal while it waits, the program is killed
// and reaped first, before the undos (exit_hooks.h) remove what it may be
// writing into.
ProgramOutcome runProgramAndWait(const ProgramCall& call);
// The same, with its standard error collected into `errorOutput` instead of
// reaching this program's (a full-screen program's display would be
// overwritten by it).
ProgramOutcome runProgramAndWait(const ProgramCall& call, std::string& errorOutput);

// Starts the program in place of this one, with the write signals at their
// default handling and stdio's buffers flushed. Returns only when it could
// not be started: the errno value, with this program's working directory
// and signal handling as they were.
int startInPlace(const ProgramCall& call);

}  // namespace platform
