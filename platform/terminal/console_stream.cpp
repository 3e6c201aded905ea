#include "platform/terminal/console_stream.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process/exit_hooks.h"

namespace platform {
namespace {

// How long the rest of an escape sequence may take to arrive after its Esc.
constexpr int kSequenceWaitMs = 50;

// Read one byte, carrying on after signals; false at the end or on error.
bool readByte(int fd, char& byte) {
  for (;;) {
    ssize_t count = read(fd, &byte, 1);
    if (count == 1) return true;
    if (count < 0 && errno == EINTR) continue;
    return false;
  }
}

bool byteWithin(int fd, int milliseconds) {
  pollfd waiting{fd, POLLIN, 0};
  for (;;) {
    int ready = poll(&waiting, 1, milliseconds);
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) return false;
  }
}

// The terminal modes while one raw key is read, for the undo.
int rawFd = -1;
termios rawSaved{};

void undoRawMode(bool) { tcsetattr(rawFd, TCSANOW, &rawSaved); }

class RawMode {
 public:
  explicit RawMode(int fd) {
    tcgetattr(fd, &rawSaved);
    rawFd = fd;
    termios raw = rawSaved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    pushUndo(undoRawMode);
    tcsetattr(fd, TCSANOW, &raw);
  }
  ~RawMode() {
    popUndo(undoRawMode);
    undoRawMode(false);
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  KeyTraits traits() const {
    KeyTraits traits;
    if (rawSaved.c_cc[VERASE] == 8) traits.backspace = 8;
    return traits;
  }
};

std::optional<DecodedKey> readTerminalKey(int fd) {
  RawMode raw(fd);
  std::string bytes;
  char byte = 0;
  if (!readByte(fd, byte)) return std::nullopt;
  bytes += byte;
  for (;;) {
    DecodedKey decoded = decodeKeyBytes(bytes, raw.traits(), false);
    if (decoded.status != KeyStatus::incomplete) return decoded;
    if (!byteWithin(fd, kSequenceWaitMs) || !readByte(fd, byte))
      return decodeKeyBytes(bytes, raw.traits(), true);
    bytes += byte;
  }
}

}  // namespace

bool isTerminal(int fd) { return isatty(fd) == 1; }

bool isTerminal(std::FILE* stream) { return isTerminal(fileno(stream)); }

bool inputWaiting(int fd) { return byteWithin(fd, 0); }

std::optional<DecodedKey> readRawKey(int fd) {
  if (isTerminal(fd)) return readTerminalKey(fd);
  char byte = 0;
  if (!readByte(fd, byte)) return std::nullopt;
  return decodeKeyBytes(std::string_view(&byte, 1), KeyTraits{}, true);
}

std::optional<std::string> readConsoleLine(int fd, std::size_t limit) {
  std::string line;
  char byte = 0;
  bool any = false;
  while (readByte(fd, byte)) {
    any = true;
    if (byte == '\n') break;
    if (line.size() < limit + 1) line += byte;  // one over, so that a CR at the limit can go
  }
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > limit) line.resize(limit);
  return line;
}

}  // namespace platform
