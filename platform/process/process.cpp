#include "platform/process/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/process/exit_hooks.h"
#include "platform/process/write_signals.h"

extern char** environ;

namespace platform {
namespace {

// The argument vector of exec: the program, its arguments, a null end. The
// pointers point into call, which outlives the vector.
std::vector<char*> argumentVector(const ProgramCall& call) {
  std::vector<char*> argv;
  argv.reserve(call.arguments.size() + 2);
  argv.push_back(const_cast<char*>(call.program.c_str()));
  for (const std::string& argument : call.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Starts the program; 0 or the errno value. `errorFd`, when not -1, becomes
// its standard error.
int spawnQuietly(const ProgramCall& call, pid_t& child, int errorFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!call.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, call.directory.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (call.inputFromNull) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (errorFd >= 0) posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  defaultWriteSignalsOnSpawn(attributes);
  std::vector<char*> argv = argumentVector(call);
  const int error = posix_spawn(&child, call.program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

// The program being run and waited for; 0 when none.
volatile sig_atomic_t waitedChild = 0;

// Async-signal-safe: kill and waitpid.
void endWaitedChild(bool /*fromSignal*/) {
  const pid_t child = waitedChild;
  waitedChild = 0;
  if (child <= 0) return;
  ::kill(child, SIGKILL);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// While one lives, should this program end (on a fatal signal above all),
// the program it runs is ended and reaped first: its undo is the newest,
// so it runs before those that remove what that program may be writing
// into (a scratch directory being filled), and nothing goes on writing
// there after this program has gone.
class WaitedChild {
 public:
  WaitedChild() { pushUndo(endWaitedChild); }
  ~WaitedChild() {
    waitedChild = 0;
    popUndo(endWaitedChild);
  }
  WaitedChild(const WaitedChild&) = delete;
  WaitedChild& operator=(const WaitedChild&) = delete;
  void started(pid_t child) { waitedChild = child; }
};

ProgramOutcome waitForEnd(pid_t child) {
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) return {.end = ProgramEnd::NotWaited, .error = errno};
  if (WIFEXITED(status)) return {.end = ProgramEnd::Exited, .exitStatus = WEXITSTATUS(status)};
  return {.end = ProgramEnd::Signalled, .signal = WTERMSIG(status)};
}

int execProgram(const ProgramCall& call) {
  std::vector<char*> argv = argumentVector(call);
  ::execv(call.program.c_str(), argv.data());
  return errno;
}

// Execs the program from its directory; when that fails, this program is
// taken back to where it was.
int execInDirectory(const ProgramCall& call) {
  // O_PATH needs no permission on the directory, only that it still exists.
  const int here = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (here < 0) return errno;
  int error = ::chdir(call.directory.c_str()) == 0 ? execProgram(call) : errno;
  if (::fchdir(here) != 0) error = errno;  // stranded elsewhere: that is the worse news
  ::close(here);
  return error;
}

}  // namespace

ProgramOutcome runProgramAndWait(const ProgramCall& call) {
  WaitedChild waited;
  pid_t child = -1;
  if (const int error = spawnQuietly(call, child); error != 0)
    return {.end = ProgramEnd::NotStarted, .error = error};
  waited.started(child);
  return waitForEnd(child);
}

ProgramOutcome runProgramAndWait(const ProgramCall& call, std::string& errorOutput) {
  errorOutput.clear();
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {.end = ProgramEnd::NotStarted, .error = errno};
  WaitedChild waited;
  pid_t child = -1;
  const int error = spawnQuietly(call, child, pipeFds[1]);
  ::close(pipeFds[1]);
  if (error != 0) {
    ::close(pipeFds[0]);
    return {.end = ProgramEnd::NotStarted, .error = error};
  }
  waited.started(child);
  // Read to the end, so that the program never waits on a full pipe.
  char buffer[1024];
  for (;;) {
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const std::size_t room = kErrorOutputKept - std::min(kErrorOutputKept, errorOutput.size());
    errorOutput.append(buffer, std::min(room, static_cast<std::size_t>(got)));
  }
  ::close(pipeFds[0]);
  return waitForEnd(child);
}

int startInPlace(const ProgramCall& call) {
  std::fflush(nullptr);
  const WriteSignalHandling saved = defaultWriteSignals();
  const int error = call.directory.empty() ? execProgram(call) : execInDirectory(call);
  restoreWriteSignals(saved);
  return error;
}

}  // namespace platform
