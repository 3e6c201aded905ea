// The screen layer on a real terminal: screen_demo runs in a tmux pane, and
// the test types keys and reads the pane back.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/testing/tmux_session.h"
#include "platform/text/cp437.h"

namespace fiximp {
namespace {

using platform::testing::StyledCell;
using platform::testing::TmuxSession;

// The demo, then what the shell sees afterwards: its exit status and the
// terminal's modes; then the shell stays, so that the pane's modes can be
// read (a pane whose program ended has none). The trap keeps the shell
// alive when Ctrl+C ends the demo; the demo gets Ctrl+C's default handling.
std::string demoCommand(const std::string& environment = "") {
  return "bash -c 'trap : INT; " + environment + " \"" SCREEN_DEMO_BINARY "\"; echo \"exit=$?\"; stty -a; echo shell done; sleep 60'";
}

class ScreenEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  }

  void start(int width = 80, int height = 25, const std::string& environment = "") {
    session_ = std::make_unique<TmuxSession>(demoCommand(environment), width, height);
    ASSERT_TRUE(session_->started());
    if (height >= 25) {
      ASSERT_TRUE(session_->waitFor("break=0")) << session_->screenText();
    }
  }

  // Sends one key and waits until the demo shows it as its count-th key.
  std::string keyLine(std::string_view tmuxKey, int count) {
    session_->sendKeys({tmuxKey});
    std::string prefix = "key " + std::to_string(count) + ": ";
    if (!session_->waitFor(prefix)) return "no key shown";
    std::string line = session_->screen().at(10);
    return line.substr(prefix.size());
  }

  // After the program ended: the shell printed its status, the terminal is
  // back in line mode with echo, off the alternate screen, cursor shown.
  void expectTerminalGivenBack(const std::string& status) {
    ASSERT_TRUE(session_->waitFor("exit=" + status)) << session_->screenText();
    ASSERT_TRUE(session_->waitFor("shell done")) << session_->screenText();
    std::istringstream words(session_->screenText());
    bool canonical = false, echo = false;
    for (std::string word; words >> word;) {
      EXPECT_NE(word, "-icanon") << session_->screenText();
      EXPECT_NE(word, "-echo") << session_->screenText();
      canonical = canonical || word == "icanon";
      echo = echo || word == "echo";
    }
    EXPECT_TRUE(canonical && echo) << session_->screenText();
    EXPECT_EQ(session_->paneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(session_->paneFormat("#{cursor_flag}"), "1");
    EXPECT_EQ(session_->paneFormat("#{keypad_cursor_flag}"), "0");
  }

  std::unique_ptr<TmuxSession> session_;
};

TEST_F(ScreenEndToEnd, DrawsCodePageGlyphsAndReverseVideo) {
  start();
  std::vector<std::string> rows = session_->screen();
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[0], "╔" + [] { std::string rule; for (int i = 0; i < 78; ++i) rule += "═"; return rule; }() + "╗");
  EXPECT_EQ(rows[1].substr(0, rows[1].find("┘") + 3), "║ Screen demo ► ◄ ↑ ↓ ┘");
  EXPECT_EQ(rows[4].substr(0, 6), "╚═");

  std::vector<StyledCell> row = session_->styledRow(2);
  ASSERT_GE(row.size(), 12u);
  std::string reversed, plain;
  for (std::size_t column = 0; column < row.size(); ++column)
    (row[column].reverse ? reversed : plain) += row[column].text;
  EXPECT_EQ(reversed, " REVERSE ");
  EXPECT_FALSE(row[1].reverse);
  EXPECT_FALSE(row[11].reverse);
  EXPECT_TRUE(row[2].reverse && row[10].reverse);
}

TEST_F(ScreenEndToEnd, LocaleWithoutUtf8GetsAsciiStandIns) {
  start(80, 25, "LC_ALL=C");
  auto ascii = [](std::string_view codes) {
    std::string text;
    for (char c : codes) text += platform::cp437ToAscii(static_cast<unsigned char>(c));
    return text;
  };
  std::vector<std::string> rows = session_->screen();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], ascii("\xC9" + std::string(78, '\xCD') + "\xBB"));
  EXPECT_EQ(rows[1].substr(0, 23), ascii("\xBA Screen demo \x10 \x11 \x18 \x19 \xD9"));
}

// What tmux sends for Ctrl+Backspace: the other one of DEL and ^H.
std::string ctrlBackspaceKey() {
  std::FILE* pipe = popen("tput -T tmux-256color kbs", "r");
  if (pipe == nullptr) return "C-h";
  int first = std::fgetc(pipe);
  pclose(pipe);
  return first == '\b' ? "C-?" : "C-h";
}

TEST_F(ScreenEndToEnd, TerminalKeysArriveAsPcKeyCodes) {
  start();
  std::string ctrlBackspace = ctrlBackspaceKey();
  struct KeyCase {
    std::string_view tmuxKey;
    const char* shown;
  };
  const KeyCase cases[] = {
      {"F1", "ascii=0 code=59"},     {"F10", "ascii=0 code=68"},   {"Up", "ascii=0 code=72"},
      {"Down", "ascii=0 code=80"},   {"Left", "ascii=0 code=75"},  {"Right", "ascii=0 code=77"},
      {"PPage", "ascii=0 code=73"},  {"NPage", "ascii=0 code=81"}, {"Home", "ascii=0 code=71"},
      {"End", "ascii=0 code=79"},    {"IC", "ascii=0 code=82"},    {"DC", "ascii=0 code=83"},
      {"BSpace", "ascii=1 code=8"},  {ctrlBackspace, "ascii=1 code=127"},
      {"C-u", "ascii=1 code=127"},   {"Enter", "ascii=1 code=13"}, {"Escape", "ascii=1 code=27"},
      {"m", "ascii=1 code=109"},
      // Keys the PC keyboard has not got: one invalid key each, whole.
      {"C-Right", "ascii=0 code=0"}, {"C-Home", "ascii=0 code=0"},  {"S-F1", "ascii=0 code=0"},
      {"M-x", "ascii=0 code=0"},     {"C-Up", "ascii=0 code=0"},
  };
  int count = 0;
  for (const KeyCase& c : cases) EXPECT_EQ(keyLine(c.tmuxKey, ++count), c.shown) << c.tmuxKey;
  session_->sendBytes("\xc3\xa9");  // a printable key outside ASCII
  ASSERT_TRUE(session_->waitFor("key " + std::to_string(++count) + ": ascii=0 code=0"))
      << session_->screenText();
  session_->sendBytes("\x1b[99;7~");  // a sequence no terminfo names: one key, not Esc [ 9 9 ...
  ASSERT_TRUE(session_->waitFor("key " + std::to_string(++count) + ": ascii=0 code=0"))
      << session_->screenText();
  EXPECT_EQ(keyLine("x", ++count), "ascii=1 code=120");
}

TEST_F(ScreenEndToEnd, CtrlCSetsTheFlagAndTheProgramCarriesOn) {
  start();
  session_->sendKeys({"C-c"});
  EXPECT_EQ(keyLine("x", 1), "ascii=1 code=120");
  EXPECT_TRUE(session_->waitFor("break=1")) << session_->screenText();
}

TEST_F(ScreenEndToEnd, YesNoQuestionEchoesIntoTheCells) {
  start();
  session_->sendKeys({"y"});
  ASSERT_TRUE(session_->waitFor("Continue?"));
  session_->sendKeys({"x", "Enter"});  // not an answer: asked again at the same place
  ASSERT_TRUE(session_->waitFor("Continue? X"));
  session_->sendKeys({"Space", "y", "Enter"});
  ASSERT_TRUE(session_->waitFor("answer=1")) << session_->screenText();
  EXPECT_EQ(session_->screen().at(16), "Continue? Y");
}

TEST_F(ScreenEndToEnd, NormalEndGivesTheTerminalBack) {
  start();
  session_->sendKeys({"q"});
  EXPECT_TRUE(session_->waitFor("screen demo ended"));
  expectTerminalGivenBack("0");
}

TEST_F(ScreenEndToEnd, FatalStopGivesTheTerminalBack) {
  start();
  session_->sendKeys({"f"});
  expectTerminalGivenBack("0");
}

TEST_F(ScreenEndToEnd, CtrlCWithDefaultHandlingEndsAndGivesTheTerminalBack) {
  start();
  session_->sendKeys({"d"});
  ASSERT_TRUE(session_->waitFor("Ctrl+C ends"));
  session_->sendKeys({"C-c"});
  expectTerminalGivenBack("130");
}

TEST_F(ScreenEndToEnd, FatalSignalGivesTheTerminalBack) {
  start();
  session_->sendKeys({"t"});
  expectTerminalGivenBack("143");
}

TEST_F(ScreenEndToEnd, TooSmallTerminalWaitsUntilItIsLargeEnough) {
  start(80, 24);
  ASSERT_TRUE(session_->waitFor("needs 80 x 25, this terminal is 80 x 24")) << session_->screenText();
  session_->sendKeys({"m"});  // not taken while the screen cannot be shown
  ASSERT_TRUE(session_->resize(80, 25));
  ASSERT_TRUE(session_->waitFor("Screen demo")) << session_->screenText();
  EXPECT_EQ(keyLine("x", 1), "ascii=1 code=120");
}

TEST_F(ScreenEndToEnd, TerminalThatCannotAddressTheCursorGetsAMessage) {
  session_ = std::make_unique<TmuxSession>("bash -c 'TERM=dumb \"" SCREEN_DEMO_BINARY "\"; echo \"exit=$?\"; sleep 60'");
  ASSERT_TRUE(session_->started());
  ASSERT_TRUE(session_->waitFor("exit=2")) << session_->screenText();
  // The message is wider than the window: its end is on the next row.
  EXPECT_EQ(session_->screen().at(0) + session_->screen().at(1),
            "fiximp: Cannot start the full screen: the terminal \"dumb\" cannot move the cursor.");
}

}  // namespace
}  // namespace fiximp
