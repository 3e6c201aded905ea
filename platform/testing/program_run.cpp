/*
 * Forks a child, points its standard streams at in-memory files or at a sink the settings choose,
 * and turns its end into an Outcome. Programs take the same path as in-process bodies:
 * startProgram wraps execv in a body for startInChild. The parent holds the same open files as the
 * child and reads them only in finish(), after waiting, so a child that writes a lot cannot block
 * on a full pipe.
 */
#include "platform/testing/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace platform::testing {

namespace {

// The collected streams are unnamed files: nothing appears in the child's
// directory, and a grandchild that keeps one open delays no one.
int collectingFile(const char* name) {
  const int fd = ::memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "memfd_create");
  return fd;
}

// Reads from offset 0 with pread because the descriptor shares its file position with the child's,
// which stands after the last byte written; a plain read would start there. An error other than
// EINTR ends the text early.
std::string readAll(int fd) {
  std::string bytes;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

// In the child: standard output as `output` asks; false if it cannot be had.
bool redirectOutput(Output output, int collected) {
  int fd = -1;
  switch (output) {
    case Output::Collected:
      fd = collected;
      break;
    case Output::FullDevice:
      fd = ::open("/dev/full", O_WRONLY);
      break;
    case Output::BrokenPipe: {
      int ends[2];
      if (::pipe(ends) != 0) return false;
      ::close(ends[0]);
      ::signal(SIGPIPE, SIG_IGN);
      fd = ends[1];
      break;
    }
  }
  // dup2 leaves close-on-exec off on the new descriptor, so the stream survives execv although the
  // collecting file itself is closed by it.
  return fd >= 0 && ::dup2(fd, STDOUT_FILENO) == STDOUT_FILENO;
}

// In the child, before its body: everything the settings ask for.
bool prepareChild(const ChildSettings& settings, int out, int err) {
  ::signal(SIGALRM, SIG_DFL);  // a test that ignores it must not disarm the guard
  ::alarm(settings.alarmSeconds);
  if (!settings.directory.empty() && ::chdir(settings.directory.c_str()) != 0) return false;
  const int in = ::open("/dev/null", O_RDONLY);
  if (in < 0 || ::dup2(in, STDIN_FILENO) != STDIN_FILENO) return false;
  if (::dup2(err, STDERR_FILENO) != STDERR_FILENO) return false;
  if (!redirectOutput(settings.output, out)) return false;
  ::unsetenv("DOS_DRIVES");
  // putenv keeps the pointer instead of copying, so the strings must live until the exec; settings
  // does, in the child's copy of memory.
  for (const std::string& setting : settings.env) ::putenv(const_cast<char*>(setting.c_str()));
  if (settings.setup) settings.setup();
  return true;
}

// Reported as ordinary exit statuses, so a program that itself exits with 125 or 126 looks the
// same.
constexpr int kChildNotPrepared = 125;
constexpr int kProgramNotExecuted = 126;

}  // namespace

StartedChild::StartedChild(StartedChild&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      outFd_(std::exchange(other.outFd_, -1)),
      errFd_(std::exchange(other.errFd_, -1)) {}

StartedChild::~StartedChild() {
  // The kill comes first, since finish() would otherwise wait for the child to end by itself. A
  // moved-from or finished object has pid_ -1 and skips both.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    (void)finish();
  }
  if (outFd_ >= 0) ::close(outFd_);
  if (errFd_ >= 0) ::close(errFd_);
}

Outcome StartedChild::finish() {
  Outcome outcome;
  if (pid_ <= 0) return outcome;  // finished already
  int status = 0;
  pid_t ended;
  while ((ended = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  // Once reaped, the number may go to another process; clearing it keeps the destructor from
  // killing that one.
  pid_ = -1;
  if (ended > 0) {
    // An exit(3) gives 3; death by SIGALRM, 14 on Linux, gives 142.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.signalled = WIFSIGNALED(status);
  }
  if (outFd_ >= 0) outcome.out = readAll(outFd_);
  outcome.err = readAll(errFd_);
  return outcome;
}

StartedChild startInChild(const ChildSettings& settings, const std::function<int()>& body) {
  const int out = settings.output == Output::Collected ? collectingFile("stdout") : -1;
  const int err = collectingFile("stderr");
  std::fflush(nullptr);  // nothing buffered here is written twice
  const pid_t pid = ::fork();
  if (pid < 0) {
    // Saved first, as close may overwrite errno.
    const int error = errno;
    if (out >= 0) ::close(out);
    ::close(err);
    throw std::system_error(error, std::generic_category(), "fork");
  }
  // _exit keeps the child from running the exit handlers and static destructors it inherited from
  // the test process.
  if (pid == 0) ::_exit(prepareChild(settings, out, err) ? body() : kChildNotPrepared);
  return StartedChild(pid, out, err);
}

StartedChild startProgram(const std::string& program, const std::vector<std::string>& args,
                          const ChildSettings& settings) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return startInChild(settings, [&] {
    ::execv(program.c_str(), argv.data());
    return kProgramNotExecuted;
  });
}

Outcome runProgram(const std::string& program, const std::vector<std::string>& args,
                   const ChildSettings& settings) {
  return startProgram(program, args, settings).finish();
}

Outcome runInChild(const ChildSettings& settings, const std::function<int()>& body) {
  return startInChild(settings, body).finish();
}

}  // namespace platform::testing
