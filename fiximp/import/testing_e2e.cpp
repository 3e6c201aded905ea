/*
 * Runs a program as a child process in a temporary directory of its own and collects what it left
 * behind. start() forks, points the child's standard streams at numbered files or at an output
 * that fails, and executes the binary, while the parent notes which run number belongs to the
 * process id. finish() waits for that id and reads the files of its run back, so several programs
 * can be under way at once in one directory.
 */
#include "fiximp/import/testing_e2e.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "fiximp/spec/spec_file.h"
#include "fiximp/table/byte_order.h"
#include "fiximp/table/table_header.h"

namespace fiximp::testing {

namespace fs = std::filesystem;

ImportSpec makeSpec(const char* table, const char* action, const char* source,
                    const char* recordLength, const std::vector<FieldLayout>& fields) {
  ImportSpec spec;
  spec.tableName.assign(table);
  spec.action.assign(action);
  spec.sourceFileName.assign(source);
  spec.recordLength.assign(recordLength);
  for (const FieldLayout& layout : fields) {
    FieldSpec& field = spec.fieldSpecs.emplace_back();
    field.fieldName.assign(layout.name);
    field.fieldType.assign(layout.type);
    field.startPosition.assign(layout.start);
    field.fieldLength.assign(layout.length);
  }
  return spec;
}

ScratchDir::ScratchDir() {
  char pattern[] = "/tmp/fiximp_import_e2e.XXXXXX";
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and is
  // read only afterwards.
  if (mkdtemp(pattern) == nullptr) std::abort();
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The overload with an error code reports a failed removal without throwing, which a destructor
  // must not do.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::string ScratchDir::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ScratchDir::exists(const std::string& name) const { return fs::exists(path_ / name); }

void ScratchDir::writeSpec(const std::string& name, const ImportSpec& spec) const {
  writeSpecFile((path_ / name).string(), spec);
}

namespace {

// In the child: standard output as `output` asks; false if it cannot be had.
bool redirectOutput(Output output, const std::string& collected) {
  int fd = -1;
  switch (output) {
    case Output::Collected:
      fd = open(collected.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      break;
    case Output::FullDevice:
      fd = open("/dev/full", O_WRONLY);
      break;
    case Output::BrokenPipe: {
      int ends[2];
      if (pipe(ends) != 0) return false;
      close(ends[0]);
      // An ignored signal stays ignored across execv, so the program gets the write error instead
      // of dying of SIGPIPE. The reading end was closed above, so no reader is left.
      signal(SIGPIPE, SIG_IGN);
      fd = ends[1];
      break;
    }
  }
  return fd >= 0 && dup2(fd, 1) == 1;
}

}  // namespace

pid_t ScratchDir::start(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& env, const ChildSetup& setup,
                        Output output) const {
  // The number is taken before the fork, so that parent and child agree on the file names of this
  // run.
  const int run = ++runs_;
  const std::string out = (path_ / (".out" + std::to_string(run))).string();
  const std::string err = (path_ / (".err" + std::to_string(run))).string();
  const pid_t pid = fork();
  if (pid != 0) {
    runOf_[pid] = run;
    return pid;
  }
  // From here on this is the child. It leaves with _exit, which neither runs the test program's
  // exit handlers nor flushes its copied stream buffers; 125 means that the setting up failed, 126
  // below that the program could not be executed.
  if (chdir(path_.c_str()) != 0) _exit(125);
  const int in = open("/dev/null", O_RDONLY);
  const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || e < 0 || !redirectOutput(output, out)) _exit(125);
  dup2(in, 0);
  dup2(e, 2);
  // putenv keeps the pointer and copies nothing; the strings in env live until execv replaces the
  // process.
  for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
  // Comes after the additions, so a DOS_DRIVES among them is dropped too; only setup() could still
  // set it.
  unsetenv("DOS_DRIVES");
  if (setup) setup();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(126);
}

Outcome ScratchDir::finish(pid_t pid) const {
  int status = 0;
  // Waits again when a signal interrupts the call. The pid must be a child that has not been
  // collected yet, so finish() is called once for each start.
  while (waitpid(pid, &status, 0) < 0) {
  }
  Outcome outcome;
  // Follows the shell's convention: a program killed by signal 9 gives 137. As a program may also
  // exit with 137 itself, signalled tells the two apart.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.signalled = WIFSIGNALED(status);
  const std::string run = std::to_string(runOf_[pid]);
  // Only a collected output has this file. For the full device and the broken pipe there is none,
  // and read() then gives an empty string.
  outcome.out = read(".out" + run);
  outcome.err = read(".err" + run);
  return outcome;
}

pid_t ScratchDir::startFiximp(const std::vector<std::string>& args,
                              const std::vector<std::string>& env, const ChildSetup& setup,
                              Output output) const {
  return start(FIXIMP_BINARY, args, env, setup, output);
}

Outcome ScratchDir::fiximp(const std::vector<std::string>& args,
                           const std::vector<std::string>& env, Output output) const {
  return finish(startFiximp(args, env, {}, output));
}

Outcome ScratchDir::tabread(const std::vector<std::string>& args, const ChildSetup& setup) const {
  return finish(start(TABREAD_BINARY, args, {}, setup, Output::Collected));
}

void claimEveryBlockNumber(const ScratchDir& dir, const std::string& name) {
  namespace hl = header_layout;
  std::string table = dir.read(name);
  auto* bytes = reinterpret_cast<uint8_t*>(table.data());
  byte_order::storeLe16(bytes + hl::usedBlocks, 0xFFFF);
  byte_order::storeLe16(bytes + hl::fileBlocks, 0xFFFF);
  dir.write(name, table);
  const uintmax_t blockBytes = uintmax_t{bytes[hl::blockSizeKB]} * 1024;
  // Must follow the write, which cuts the file back to its old contents. The product is computed
  // in uintmax_t: with a header of 2048 bytes and blocks of 4 KB the length is 2048 + 65535 * 4096
  // = 268,433,408 bytes.
  fs::resize_file(dir.path() / name, byte_order::loadLe16(bytes + hl::headerSize) + 0xFFFF * blockBytes);
}

}  // namespace fiximp::testing
