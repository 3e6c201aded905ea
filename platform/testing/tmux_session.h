// A program running in a real pseudo-terminal, for end-to-end tests: a
// private tmux server with one 80 x 25 window, keys sent as a user types
// them, and the screen read back as text and attributes.
//
//   if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
//   TmuxSession session("./fiximp");
//   ASSERT_TRUE(session.waitFor("Create"));
//   session.sendKeys({"F1"});
//
// Colours are checked against the style a PC attribute is drawn with:
//
//   std::vector<StyledCell> row = session.styledRow(5);
//   EXPECT_EQ(styleOf(row[3]), platform::terminalStyle(0x1F, kSessionDepth));
#pragma once

#include <chrono>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal_style.h"

namespace platform::testing {

// The colour depth the console picks in a session (NO_COLOR unset): its
// terminal type, tmux-256color, has 256 colours, so a bright PC colour is
// drawn as colour 8-15 (SGR 90-97), not as bold, and read back so: 0x1F is
// foreground 15 on background 4.
inline constexpr ColourDepth kSessionDepth = ColourDepth::sixteen;

// A colour given as red, green and blue, which has no colour number.
inline constexpr int kDirectColour = -2;

// What `capture-pane -e` says about one cell. Colours are terminal colour
// numbers: 0-7 (SGR 30-37, 40-47), 8-15 the bright ones (90-97, 100-107),
// up to 255 from the 256-colour palette; -1 is the terminal's default.
struct StyledCell : TerminalStyle {
  std::string text;  // the cell's character as UTF-8
  bool operator==(const StyledCell&) const = default;
};

// The cell's style in the terms that platform::terminalStyle gives.
TerminalStyle styleOf(const StyledCell& cell);

// The cells of `capture-pane -p -e` output, one vector per line. tmux
// carries the style from the end of one line to the start of the next, so
// a capture is parsed as a whole. Escape sequences other than SGR are
// skipped, and so are control characters.
std::vector<std::vector<StyledCell>> parseStyledCapture(std::string_view capture);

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
  // One row's cells with their attributes, as many as the window is wide:
  // a cell the program never wrote is a blank in the default colours.
  // A double-width character takes one cell here, not two.
  std::vector<StyledCell> styledRow(int row) const;
  // Every row so, from one capture.
  std::vector<std::vector<StyledCell>> styledScreen() const;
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
  // Everything the pane has shown, its history included, with the lines
  // the terminal wrapped joined again: for long lines a program wrote.
  std::string joinedText() const;

 private:
  // Runs tmux with the server's socket and `arguments`; its output, or
  // nullopt when it failed.
  std::optional<std::string> tmux(const std::vector<std::string>& arguments) const;
  // Rows first to last of the pane, each padded to the window's width
  // (capture-pane -S first -E last; "-" for last is the bottom).
  std::vector<std::vector<StyledCell>> styledRows(const std::string& first, const std::string& last) const;

  std::string socket_;
  std::string config_;
  bool started_ = false;
};

}  // namespace platform::testing

namespace platform {
// Lets GoogleTest show a style that did not match.
void PrintTo(const TerminalStyle& style, std::ostream* out);
}  // namespace platform
