// Runs a full-screen program in a pseudo-terminal of 80 x 25, sends it keys
// one at a time and counts the bytes it writes back for each: what a user
// on a slow line pays per key.
//
//   screen_key_bytes_bench PROGRAM
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct KeyStep {
  const char* name;
  std::string bytes;  // as an xterm sends them
};

// What the program writes until it has been quiet for `quietMs`.
std::size_t drain(int fd, int quietMs) {
  std::size_t total = 0;
  char buffer[4096];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, quietMs) <= 0) return total;
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return total;
    total += static_cast<std::size_t>(got);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
    return 2;
  }
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int fd = -1;
  pid_t child = forkpty(&fd, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(argv[1], argv[1], static_cast<char*>(nullptr));
    _exit(127);
  }
  // Longer than the terminal library's wait after a lone Esc.
  constexpr int kQuietMs = 300;
  std::printf("%-38s %6zu bytes\n", "first screen", drain(fd, kQuietMs));
  const std::vector<KeyStep> steps = {
      {"a letter typed into a field", "x"},
      {"another letter", "y"},
      {"Backspace", "\x7f"},
      {"Right: highlight the next item", "\x1b[C"},
      {"Left: highlight the previous item", "\x1b[D"},
      {"Left on the first: wraps to the last", "\x1b[D"},
      {"Down: the next field", "\x1b[B"},
      {"a digit typed there", "7"},
      {"a letter in a digits field: message", "q"},
      {"the key after a message (digit)", "8"},
      {"Ctrl+Backspace: the field blanked", "\x08"},
  };
  for (const KeyStep& step : steps) {
    if (write(fd, step.bytes.data(), step.bytes.size()) < 0) break;
    std::printf("%-38s %6zu bytes\n", step.name, drain(fd, kQuietMs));
  }
  const char* f10 = "\x1b[21~";
  if (write(fd, f10, 5) > 0) drain(fd, kQuietMs);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
