// The printer device: a file appended to, or a command fed through a pipe.
#include "platform/files/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/file_seam.h"
#include "platform/files/program_search.h"
#include "platform/process/write_signals.h"
#include "platform/text/cp437.h"

extern char** environ;

namespace platform {
namespace {

constexpr const char* kFallbackFile = "PRN.TXT";

// What DOS_PRN names, or the default: "|command" or a file name.
std::string printerTarget() {
  const char* value = std::getenv("DOS_PRN");
  if (value && *value) return value;
  if (findProgram("lpr")) return "|lpr";
  if (findProgram("lp")) return "|lp";
  return kFallbackFile;
}

// Printer bytes for code page 437 text: line ends as CR LF; tab, form feed
// and carriage return pass as controls; every other byte as its glyph.
std::string printerBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '\n': out += "\r\n"; break;
      case '\t':
      case '\f':
      case '\r': out += c; break;
      default: appendUtf8(out, cp437ToUnicode(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

// The first line the command wrote, for the message.
std::string firstLine(std::FILE* file) {
  if (!file) return "";
  std::rewind(file);
  char line[160] = "";
  if (!std::fgets(line, sizeof line, file)) return "";
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::string howItEnded(bool waited, int status) {
  char text[64];
  if (!waited) {
    std::snprintf(text, sizeof text, "could not be waited for");
  } else if (WIFEXITED(status)) {
    std::snprintf(text, sizeof text, "failed with exit status %d", WEXITSTATUS(status));
  } else {
    std::snprintf(text, sizeof text, "was ended by signal %d", WTERMSIG(status));
  }
  return text;
}

// Starts "sh -c command" reading `input`, its output going to `output`
// (or nowhere when -1). Returns 0 or the error number.
int spawnShell(const std::string& command, int input, int output, pid_t& child) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  if (output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  defaultWriteSignalsOnSpawn(attributes);  // the spooler is not ours to change
  std::string text = command;
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), text.data(), nullptr};
  int error = posix_spawn(&child, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

}  // namespace

PrinterStream::~PrinterStream() {
  if (isOpen()) close();
}

bool PrinterStream::isOpen() const { return stream_ != nullptr; }

bool PrinterStream::fail(const char* what, int error) {
  if (!failed_) {
    error_ = std::string(what) + " " + target_ + ": " + std::strerror(error);
  }
  failed_ = true;
  return false;
}

bool PrinterStream::open() {
  if (isOpen()) return true;
  failed_ = false;
  error_.clear();
  std::string target = printerTarget();
  if (target[0] == '|') return openCommand(target.substr(1));
  return openFile(target);
}

bool PrinterStream::openFile(const std::string& path) {
  target_ = "the printer file " + path;
  fileName_ = path;
  isPipe_ = false;
  stream_ = std::fopen(path.c_str(), "ae");
  if (!stream_) return fail("Cannot open", errno);
  return true;
}

bool PrinterStream::openCommand(const std::string& command) {
  target_ = "the printer command \"" + command + "\"";
  fileName_.clear();
  isPipe_ = true;
  // "sh -c" would take an empty command and succeed, and the printout
  // would go nowhere.
  if (command.find_first_not_of(" \t") == std::string::npos) {
    error_ = "Cannot start the printer: DOS_PRN names no command after \"|\"";
    failed_ = true;
    return false;
  }
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return fail("Cannot start", errno);
  childOutput_ = std::tmpfile();
  if (childOutput_) ::fcntl(fileno(childOutput_), F_SETFD, FD_CLOEXEC);
  int error = spawnShell(command, pipeEnds[0], childOutput_ ? fileno(childOutput_) : -1, child_);
  ::close(pipeEnds[0]);
  if (error != 0) {
    ::close(pipeEnds[1]);
    child_ = -1;
    return fail("Cannot start", error);
  }
  // A command that stops reading must give a write error, not end us.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &savedPipeAction_);
  stream_ = ::fdopen(pipeEnds[1], "w");
  if (!stream_) {
    error = errno;
    ::close(pipeEnds[1]);
    finishCommand();
    return fail("Cannot start", error);
  }
  return true;
}

bool PrinterStream::writeRaw(std::string_view bytes) {
  if (!isOpen()) {
    if (!failed_) error_ = "The printer is not open";
    failed_ = true;
    return false;
  }
  if (failed_) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
    return fail("Cannot write to", errno);
  }
  return true;
}

bool PrinterStream::write(std::string_view text) { return writeRaw(printerBytes(text)); }

bool PrinterStream::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1);
  if (length > 0) std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  return write(std::string_view(text.data(), length > 0 ? static_cast<size_t>(length) : 0));
}

// Waits for the command; true when it ended with status 0. A failure of the
// command outranks a write error it caused (a broken pipe).
bool PrinterStream::finishCommand() {
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  child_ = -1;
  ::sigaction(SIGPIPE, &savedPipeAction_, nullptr);
  bool succeeded = waited >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!succeeded) {
    std::string said = firstLine(childOutput_);
    error_ = "The printer " + target_.substr(std::strlen("the printer ")) + " " +
             howItEnded(waited >= 0, status) + (said.empty() ? "" : ": " + said);
    failed_ = true;
  }
  if (childOutput_) std::fclose(childOutput_);
  childOutput_ = nullptr;
  return succeeded;
}

bool PrinterStream::close() {
  if (!isOpen()) return !failed_;
  if (std::fflush(stream_) != 0) fail("Cannot write to", errno);
  if (std::fclose(stream_) != 0) fail("Cannot write to", errno);
  stream_ = nullptr;
  if (isPipe_) finishCommand();
  return !failed_;
}

}  // namespace platform
