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
#include <ostream>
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

// One SGR parameter with its colon sub-parameters: "38:5:200" is
// {38, 5, 200}. An empty one is 0; values are held below kLargestValue.
using SgrParameter = std::vector<int>;
constexpr int kLargestValue = 100000;

std::vector<SgrParameter> sgrParameters(std::string_view text) {
  std::vector<SgrParameter> parameters(1, SgrParameter(1, 0));
  for (char c : text) {
    if (c == ';') {
      parameters.push_back(SgrParameter(1, 0));
    } else if (c == ':') {
      parameters.back().push_back(0);
    } else if (c >= '0' && c <= '9') {
      int& value = parameters.back().back();
      value = std::min(value * 10 + (c - '0'), kLargestValue);
    }
  }
  return parameters;
}

// The colour of an extended colour parameter (38, 48 or 58) at `index`,
// given either as sub-parameters ("38:5:n", "38:2::r:g:b") or as the
// parameters after it ("38;5;n", "38;2;r;g;b"); `index` is left at the
// last parameter used. The colour is unchanged when the form is unknown.
int extendedColour(const std::vector<SgrParameter>& parameters, std::size_t& index, int colour) {
  const SgrParameter& parameter = parameters[index];
  if (parameter.size() > 1) {
    if (parameter[1] == 5 && parameter.size() > 2) return parameter[2];
    return parameter[1] == 2 ? kDirectColour : colour;
  }
  std::size_t left = parameters.size() - index - 1;
  int form = left > 0 ? parameters[index + 1][0] : -1;
  if (form == 5 && left >= 2) {
    index += 2;
    return parameters[index][0];
  }
  if (form == 2 && left >= 4) {
    index += 4;
    return kDirectColour;
  }
  index = parameters.size() - 1;  // an unknown form: the rest cannot be read
  return colour;
}

// Applies one SGR code that sets or clears an attribute; false if it is
// not one of those.
bool applyAttribute(const SgrParameter& parameter, StyledCell& style) {
  switch (parameter[0]) {
    case 0: style = StyledCell(); return true;
    case 1: style.bold = true; return true;
    case 22: style.bold = false; return true;
    case 4: style.underline = parameter.size() < 2 || parameter[1] != 0; return true;
    case 21: style.underline = true; return true;  // double underline
    case 24: style.underline = false; return true;
    case 5:
    case 6: style.blink = true; return true;
    case 25: style.blink = false; return true;
    case 7: style.reverse = true; return true;
    case 27: style.reverse = false; return true;
    default: return false;
  }
}

// Applies one SGR code that sets a colour from the 16 basic ones or
// resets it to the default; false if it is not one of those.
bool applyBasicColour(int code, StyledCell& style) {
  if (code >= 30 && code <= 37) style.foreground = code - 30;
  else if (code >= 90 && code <= 97) style.foreground = code - 90 + 8;
  else if (code == 39) style.foreground = -1;
  else if (code >= 40 && code <= 47) style.background = code - 40;
  else if (code >= 100 && code <= 107) style.background = code - 100 + 8;
  else if (code == 49) style.background = -1;
  else return false;
  return true;
}

// Applies the parameters of one SGR sequence (ESC [ ... m) to a style.
void applySgr(std::string_view text, StyledCell& style) {
  std::vector<SgrParameter> parameters = sgrParameters(text);
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    int code = parameters[i][0];
    if (applyAttribute(parameters[i], style) || applyBasicColour(code, style)) continue;
    if (code == 38) style.foreground = extendedColour(parameters, i, style.foreground);
    else if (code == 48) style.background = extendedColour(parameters, i, style.background);
    else if (code == 58) extendedColour(parameters, i, -1);  // underline colour: not kept
  }
}

constexpr char kEscape = '\033';

// Where the escape sequence starting at `at` ends (one past it): a control
// sequence ends at its final byte, a string (OSC, DCS and the like) at BEL
// or ESC \, anything else at the first byte after ESC that is not an
// intermediate one ("ESC ( B").
std::size_t escapeEnd(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size()) return text.size();
  char kind = text[at + 1];
  if (kind == '[') {
    std::size_t i = at + 2;
    while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7E)) ++i;
    return std::min(i + 1, text.size());
  }
  if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
    for (std::size_t i = at + 2; i < text.size(); ++i) {
      if (text[i] == '\a') return i + 1;
      if (text[i] == kEscape && i + 1 < text.size() && text[i + 1] == '\\') return i + 2;
    }
    return text.size();
  }
  std::size_t i = at + 1;
  while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x2F) ++i;
  return std::min(i + 1, text.size());
}

std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Pads a row with default blanks up to `width` cells.
void padRow(std::vector<StyledCell>& row, std::size_t width) {
  StyledCell blank;
  blank.text = " ";
  if (row.size() < width) row.resize(width, blank);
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

// True for the parameters of an SGR sequence: digits, ';' and ':' only
// (a private marker such as '>' makes it some other command).
bool isSgr(std::string_view parameters) {
  return parameters.find_first_not_of("0123456789;:") == std::string_view::npos;
}

}  // namespace

TerminalStyle styleOf(const StyledCell& cell) { return cell; }

std::vector<std::vector<StyledCell>> parseStyledCapture(std::string_view capture) {
  std::vector<std::vector<StyledCell>> rows;
  StyledCell style;
  bool rowOpen = false;
  for (std::size_t i = 0; i < capture.size();) {
    if (!rowOpen) rows.emplace_back();
    rowOpen = true;
    unsigned char c = static_cast<unsigned char>(capture[i]);
    if (c == kEscape) {
      std::size_t end = escapeEnd(capture, i);
      if (end >= i + 3 && capture[i + 1] == '[' && capture[end - 1] == 'm') {
        std::string_view parameters = capture.substr(i + 2, end - i - 3);
        if (isSgr(parameters)) applySgr(parameters, style);
      }
      i = end;
    } else if (c == '\n') {
      rowOpen = false;
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      ++i;
    } else {
      std::size_t length = std::min(utf8Length(c), capture.size() - i);
      rows.back().push_back(style);
      rows.back().back().text = std::string(capture.substr(i, length));
      i += length;
    }
  }
  return rows;
}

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
  std::vector<std::vector<StyledCell>> rows = styledRows(std::to_string(row), std::to_string(row));
  return rows.empty() ? std::vector<StyledCell>() : rows.front();
}

std::vector<std::vector<StyledCell>> TmuxSession::styledScreen() const { return styledRows("0", "-"); }

// One tmux run gives the window's width (first line) and then the rows,
// trailing blanks kept (-N) since a blank may have a colour.
std::vector<std::vector<StyledCell>> TmuxSession::styledRows(const std::string& first,
                                                             const std::string& last) const {
  std::optional<std::string> output = tmux({"display-message", "-p", "-t", kSession, "#{pane_width}", ";",
                                            "capture-pane", "-p", "-e", "-N", "-t", kSession, "-S", first,
                                            "-E", last});
  if (!output) return {};
  std::size_t widthEnd = output->find('\n');
  if (widthEnd == std::string::npos) return {};
  std::size_t width = static_cast<std::size_t>(std::max(0, std::atoi(output->substr(0, widthEnd).c_str())));
  std::vector<std::vector<StyledCell>> rows = parseStyledCapture(std::string_view(*output).substr(widthEnd + 1));
  for (std::vector<StyledCell>& row : rows) padRow(row, width);
  return rows;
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

std::string TmuxSession::joinedText() const {
  return tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", kSession}).value_or("");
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

namespace platform {

void PrintTo(const TerminalStyle& style, std::ostream* out) {
  *out << "{foreground " << style.foreground << ", background " << style.background;
  if (style.bold) *out << ", bold";
  if (style.blink) *out << ", blink";
  if (style.reverse) *out << ", reverse";
  if (style.underline) *out << ", underline";
  *out << "}";
}

}  // namespace platform
