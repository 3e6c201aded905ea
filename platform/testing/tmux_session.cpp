#include "platform/testing/tmux_session.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

extern char** environ;

namespace platform::testing {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};
constexpr const char* kSession = "main";

// The server's own settings: no status line (the window is all pane), the
// pane kept after its program ends without a note written into it (which
// would scroll the last screen), and a terminal type that matches what tmux
// sends.
constexpr const char* kConfig =
    "set -g status off\n"
    "set -g remain-on-exit on\n"
    "set -g remain-on-exit-format ''\n"
    "set -g default-terminal tmux-256color\n"
    "set -g escape-time 0\n";

std::vector<std::string> environmentFor() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    if (text.starts_with("TMUX=") || text.starts_with("LANG=") || text.starts_with("LC_ALL=")) continue;
    entries.emplace_back(text);
  }
  entries.emplace_back("LANG=C.UTF-8");
  entries.emplace_back("LC_ALL=C.UTF-8");
  return entries;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// Runs a program, returns its standard output when it exits with status 0.
std::optional<std::string> run(std::vector<std::string> arguments) {
  int output[2];
  if (pipe(output) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  posix_spawn_file_actions_addclose(&actions, output[1]);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> environment = environmentFor();
  std::vector<char*> argv = pointers(arguments), envp = pointers(environment);
  pid_t child = 0;
  int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t count; spawned == 0 && (count = read(output[0], buffer, sizeof buffer)) != 0;) {
    if (count > 0) text.append(buffer, static_cast<std::size_t>(count));
    else if (errno != EINTR) break;
  }
  close(output[0]);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::string uniqueSocket() {
  static std::atomic<int> counter{0};
  return "tangrim-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

std::string writeConfig() {
  char path[] = "/tmp/tangrim-tmux-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return "/dev/null";
  std::size_t length = std::strlen(kConfig);
  bool written = write(fd, kConfig, length) == static_cast<ssize_t>(length);
  close(fd);
  return written ? path : "/dev/null";
}

// Applies the parameters of one SGR sequence (ESC [ ... m) to a cell style.
void applySgr(std::string_view parameters, StyledCell& style) {
  std::vector<int> codes;
  int value = 0;
  bool any = false;
  for (char c : parameters) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    } else {
      codes.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  codes.push_back(any ? value : 0);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    int code = codes[i];
    if (code == 0) style.reverse = style.bold = false;
    else if (code == 1) style.bold = true;
    else if (code == 22) style.bold = false;
    else if (code == 7) style.reverse = true;
    else if (code == 27) style.reverse = false;
    else if ((code == 38 || code == 48) && i + 1 < codes.size()) i += codes[i + 1] == 5 ? 2 : 4;
  }
}

std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

std::vector<StyledCell> parseStyledLine(const std::string& line) {
  std::vector<StyledCell> cells;
  StyledCell style;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
      std::size_t end = line.find_first_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", i + 2);
      if (end == std::string::npos) break;
      if (line[end] == 'm') applySgr(std::string_view(line).substr(i + 2, end - i - 2), style);
      i = end + 1;
      continue;
    }
    std::size_t length = std::min(utf8Length(static_cast<unsigned char>(line[i])), line.size() - i);
    StyledCell cell = style;
    cell.text = line.substr(i, length);
    cells.push_back(cell);
    i += length;
  }
  return cells;
}

void appendHex(std::string_view bytes, std::vector<std::string>& arguments) {
  for (unsigned char c : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", c);
    arguments.emplace_back(hex);
  }
}

constexpr std::chrono::milliseconds kStatusGrace{1000};

// "dead:status:signal", where the status is empty after a signal and the
// signal empty after an exit; both are empty while tmux has not collected
// the program (status -1).
std::optional<PaneExit> parseExit(const std::string& text) {
  std::size_t first = text.find(':'), second = text.find(':', first + 1);
  if (first == std::string::npos || second == std::string::npos || text.substr(0, first) != "1") return std::nullopt;
  if (second == first + 1 && second + 1 == text.size()) return PaneExit{-1, 0};
  PaneExit exit;
  exit.status = std::atoi(text.substr(first + 1, second - first - 1).c_str());
  exit.signal = std::atoi(text.substr(second + 1).c_str());
  return exit;
}

}  // namespace

bool TmuxSession::available() { return run({"tmux", "-V"}).has_value(); }

TmuxSession::TmuxSession(const std::string& command, int width, int height)
    : socket_(uniqueSocket()), config_(writeConfig()) {
  started_ = tmux({"new-session", "-d", "-s", kSession, "-x", std::to_string(width), "-y",
                   std::to_string(height), "-e", "LANG=C.UTF-8", "-e", "LC_ALL=C.UTF-8", command})
                 .has_value();
}

TmuxSession::~TmuxSession() {
  tmux({"kill-server"});
  if (config_ != "/dev/null") unlink(config_.c_str());
}

std::optional<std::string> TmuxSession::tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> all = {"tmux", "-u", "-L", socket_, "-f", config_};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return run(all);
}

bool TmuxSession::sendKeys(std::initializer_list<std::string_view> keys) {
  std::vector<std::string> arguments = {"send-keys", "-t", kSession};
  for (std::string_view key : keys) arguments.emplace_back(key);
  return tmux(arguments).has_value();
}

bool TmuxSession::sendBytes(std::string_view bytes) {
  std::vector<std::string> arguments = {"send-keys", "-t", kSession, "-H"};
  appendHex(bytes, arguments);
  return tmux(arguments).has_value();
}

bool TmuxSession::resize(int width, int height) {
  return tmux({"resize-window", "-t", kSession, "-x", std::to_string(width), "-y", std::to_string(height)})
      .has_value();
}

std::vector<std::string> TmuxSession::screen() const {
  return lines(tmux({"capture-pane", "-p", "-t", kSession}).value_or(""));
}

std::vector<StyledCell> TmuxSession::styledRow(int row) const {
  std::string text = tmux({"capture-pane", "-p", "-e", "-t", kSession, "-S", std::to_string(row), "-E",
                           std::to_string(row)})
                         .value_or("");
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return parseStyledLine(text);
}

std::string TmuxSession::paneFormat(std::string_view format) const {
  std::string text = tmux({"display-message", "-p", "-t", kSession, std::string(format)}).value_or("");
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string TmuxSession::screenText() const {
  std::string text;
  for (const std::string& line : screen()) text += line + "\n";
  return text;
}

bool TmuxSession::waitFor(std::string_view text, std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (screenText().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::optional<PaneExit> TmuxSession::waitForExit(std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::optional<std::chrono::steady_clock::time_point> deadSince;
  for (;;) {
    std::optional<PaneExit> exit = parseExit(paneFormat("#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}"));
    auto now = std::chrono::steady_clock::now();
    if (exit && exit->status >= 0) return exit;
    if (exit && !deadSince) deadSince = now;
    if (deadSince && now - *deadSince >= kStatusGrace) return exit;
    if (now >= deadline) return exit;
    std::this_thread::sleep_for(kPollInterval);
  }
}

}  // namespace platform::testing
