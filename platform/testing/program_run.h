// Runs a program, or a piece of the test itself, in a child process as a
// script would: in a working directory of the test's choosing, standard
// input from /dev/null, standard output and error collected, and no drive
// map but the one the test gives. An alarm ends a child that hangs, so that
// the test fails instead of holding up the suite (the alarm is the child's
// own: programs that it starts in turn are not covered).
//
//   const Outcome run = runProgram(kTool, {"--csv", "SALES"}, {.directory = dir.path()});
//   EXPECT_EQ(run.status, 0) << run.err;
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform::testing {

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;         // exit status, or 128 + signal
  bool signalled = false;  // the child died of a signal
};

// Where the child's standard output goes: collected into Outcome::out, a
// device that is always full, or a pipe whose reading end is closed
// (SIGPIPE ignored, so that writes fail with EPIPE).
enum class Output { Collected, FullDevice, BrokenPipe };

// Runs in the child with its standard streams and environment in place,
// just before the program is executed: to close a stream, or to set a limit.
using ChildSetup = std::function<void()>;

// Every member has a default, so that a test names only those it sets:
// {.directory = dir.path(), .output = Output::FullDevice}.
struct ChildSettings {
  std::filesystem::path directory{};  // the working directory; empty: the test's own
  std::vector<std::string> env{};     // NAME=VALUE additions, made after DOS_DRIVES is cleared
  ChildSetup setup{};
  Output output = Output::Collected;
  unsigned alarmSeconds = 60;  // how long the child may run before SIGALRM ends it
};

// A child that was started and has not been waited for yet. One that is
// dropped unfinished (a test that stopped early) is killed and reaped.
class StartedChild {
 public:
  StartedChild(StartedChild&& other) noexcept;
  StartedChild& operator=(StartedChild&&) = delete;
  ~StartedChild();

  pid_t pid() const { return pid_; }
  // Waits for the child's end; what it wrote, and how it ended (status -1
  // if it was waited for elsewhere).
  Outcome finish();

 private:
  friend StartedChild startInChild(const ChildSettings&, const std::function<int()>&);
  StartedChild(pid_t pid, int outFd, int errFd) : pid_(pid), outFd_(outFd), errFd_(errFd) {}
  pid_t pid_;
  int outFd_;  // -1 when standard output is not collected
  int errFd_;
};

// `program` is a path (not looked up in PATH); args follow its name.
StartedChild startProgram(const std::string& program, const std::vector<std::string>& args,
                          const ChildSettings& settings);
Outcome runProgram(const std::string& program, const std::vector<std::string>& args,
                   const ChildSettings& settings);

// Runs `body` in a forked child instead of a program; its result is the
// child's exit status.
StartedChild startInChild(const ChildSettings& settings, const std::function<int()>& body);
Outcome runInChild(const ChildSettings& settings, const std::function<int()>& body);

}  // namespace platform::testing
