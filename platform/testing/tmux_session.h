// A program running in a real pseudo-terminal, for end-to-end tests: a
// private tmux server with one 80 x 25 window, keys sent as a user types
// them, and the screen read back as text and attributes.
//
//   if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
//   TmuxSession session("./fiximp");
//   ASSERT_TRUE(session.waitFor("Create"));
//   session.sendKeys({"F1"});
#pragma once

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

// What `capture-pane -e` says about one cell.
struct StyledCell {
  std::string text;  // the cell's character as UTF-8
  bool reverse = false;
  bool bold = false;
};

// How the program in the pane ended.
struct PaneExit {
  int status = 0;  // exit status, when it exited; -1 when tmux did not learn it
  int signal = 0;  // the signal that ended it, else 0
};

inline constexpr std::chrono::milliseconds kDefaultWait{10000};

class TmuxSession {
 public:
  // True if a tmux program can be run.
  static bool available();

  // Starts `command` (run by /bin/sh -c) in a new detached session of a
  // private server, in a window of width x height, with LANG=C.UTF-8 and
  // TERM=tmux-256color. The pane stays after the command ends, so that its
  // last screen and exit status can be read.
  explicit TmuxSession(const std::string& command, int width = 80, int height = 25);
  // Kills the private server.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }

  // Keys by tmux name: "F1", "Up", "BSpace", "C-c", "PPage", or plain text.
  bool sendKeys(std::initializer_list<std::string_view> keys);
  // Bytes exactly as given, as if the terminal sent them.
  bool sendBytes(std::string_view bytes);
  // Resizes the window (the program gets SIGWINCH).
  bool resize(int width, int height);

  // The screen as text, one string per row, trailing blanks cut.
  std::vector<std::string> screen() const;
  // One row's cells with their attributes.
  std::vector<StyledCell> styledRow(int row) const;
  // A tmux format about the pane, e.g. "#{cursor_flag}".
  std::string paneFormat(std::string_view format) const;

  // Polls until `text` is on the screen; false after `timeout`.
  bool waitFor(std::string_view text, std::chrono::milliseconds timeout = kDefaultWait) const;
  // Polls until the program in the pane has ended. tmux sometimes misses
  // the status of a program that ends the moment it starts: a test that
  // needs it for sure prints it from a wrapping shell.
  std::optional<PaneExit> waitForExit(std::chrono::milliseconds timeout = kDefaultWait) const;

  // The screen as one text, for failure messages.
  std::string screenText() const;

 private:
  // Runs tmux with the server's socket and `arguments`; its output, or
  // nullopt when it failed.
  std::optional<std::string> tmux(const std::vector<std::string>& arguments) const;

  std::string socket_;
  std::string config_;
  bool started_ = false;
};

}  // namespace platform::testing
