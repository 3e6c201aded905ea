// Helpers for the tests that run the real fiximp and tabread binaries in a
// scratch directory (drive C:), with standard input from /dev/null.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fiximp/spec/import_spec.h"

namespace fiximp::testing {

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;         // exit status, or 128 + signal
  bool signalled = false;  // the program died of a signal
};

// Where a started program's standard output goes: a file read back into
// Outcome::out, a device that is always full, or a pipe whose reading end
// is closed (SIGPIPE ignored, so that writes fail with EPIPE).
enum class Output { Collected, FullDevice, BrokenPipe };

struct FieldLayout {
  const char *name, *type, *start, *length;
};

// A specification of table, action, source file, record length and fields.
ImportSpec makeSpec(const char* table, const char* action, const char* source,
                    const char* recordLength, const std::vector<FieldLayout>& fields);

// Runs in a started program's process just before it is executed, with its
// standard streams in place: to close one, or to set a limit.
using ChildSetup = std::function<void()>;

class ScratchDir;

// Makes the table file `name` in `dir` claim every block number (its file
// grown, sparse, to the length those blocks take): the next block it would
// add has no number left.
void claimEveryBlockNumber(const ScratchDir& dir, const std::string& name);

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  void writeSpec(const std::string& name, const ImportSpec& spec) const;

  // Starts fiximp with the arguments here; env holds NAME=VALUE additions.
  pid_t startFiximp(const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {},
                    const ChildSetup& setup = {}, Output output = Output::Collected) const;
  Outcome finish(pid_t pid) const;
  Outcome fiximp(const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {},
                 Output output = Output::Collected) const;
  Outcome tabread(const std::vector<std::string>& args, const ChildSetup& setup = {}) const;

 private:
  pid_t start(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& env, const ChildSetup& setup, Output output) const;
  std::filesystem::path path_;
  mutable int runs_ = 0;
  mutable std::map<pid_t, int> runOf_;  // where each started program's output goes
};

}  // namespace fiximp::testing
