// The screen on the standard streams (batch mode): only the console stream
// reaches the output, and input that ends never makes anything wait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fiximp/screen/screen.h"
#include "fiximp/screen/screen_backend.h"
#include "platform/terminal/stream_backend.h"

namespace fiximp {
namespace {

// A stream backend reading `input` from a pipe and writing to a temporary file.
class StreamScreen {
 public:
  explicit StreamScreen(const std::string& input) : output_(std::tmpfile()) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fds[1]);
    input_ = fds[0];
    backend_ = std::make_unique<platform::StreamBackend>(input_, output_);
    useScreenBackend(backend_.get());
  }
  ~StreamScreen() {
    useScreenBackend(nullptr);
    close(input_);
    std::fclose(output_);
  }

  std::string output() {
    std::fflush(output_);
    std::rewind(output_);
    std::string text;
    for (int c; (c = std::fgetc(output_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  int input_ = -1;
  std::FILE* output_;
  std::unique_ptr<platform::StreamBackend> backend_;
};

TEST(StreamScreen, OnlyTheConsoleStreamIsWritten) {
  StreamScreen screen("");
  clearScreen();
  setCursor(24, 0);
  writeReverse(3, 3, "not shown");
  drawRule(2);
  hideCursor();
  consoleWrite("Records: 10\r");
  consolePrintf("%s\n", "\xCD done");  // code page 437 bytes pass unchanged
  beep();
  EXPECT_EQ(screen.output(), "Records: 10\r\xCD done\n\a");
}

TEST(StreamScreen, KeysAreBytesAndTheEndOfInputIsEsc) {
  StreamScreen screen("a\n");
  EXPECT_TRUE(keyAvailable());
  EXPECT_EQ(readKey(), (Key{true, 'a'}));
  EXPECT_EQ(readKey(), keys::enter);
  EXPECT_TRUE(keyAvailable());  // the end of input is there at once
  EXPECT_EQ(readKey(), keys::escape);
  waitForKey("");  // returns although nothing more can come
  EXPECT_EQ(screen.output(), "Press any key to continue....\n");
}

TEST(StreamScreen, AwaitKeyKeepsTheKey) {
  StreamScreen screen("z");
  awaitKey();
  EXPECT_EQ(readKey(), (Key{true, 'z'}));
}

struct LineCase {
  const char* name;
  std::string input;
  int defaultAnswer;
  int answer;
  std::string output;
  std::string rest;  // what is left of the input afterwards
};

TEST(StreamScreen, YesNoReadsOneLineAtATime) {
  const LineCase cases[] = {
      {"yes", "y\nrest", 0, 1, "Continue? \n", "rest"},
      {"empty line gives the default", "\n", 1, 1, "Continue? \n", ""},
      {"CR LF line end", " n\r\n", 1, 0, "Continue? \n", ""},
      {"only the first 3 characters count", "nyy please\nrest", 1, 0, "Continue? \n", "rest"},
      {"other answer beeps and reads the next line", "x\ny\n", 0, 1, "Continue? \a\n", ""},
      {"end of input gives the default", "", 1, 1, "Continue? \n", ""},
      {"end of input without a default is no", "maybe\n", 2, 0, "Continue? \a\n", ""},
      {"a last line without its line end", "y", 0, 1, "Continue? \n", ""},
  };
  for (const LineCase& c : cases) {
    StreamScreen screen(c.input);
    EXPECT_EQ(askYesNo("Continue", c.defaultAnswer), c.answer) << c.name;
    EXPECT_EQ(screen.output(), c.output) << c.name;
    std::string rest;
    for (Key key = readKey(); key != keys::escape; key = readKey()) rest += static_cast<char>(key.code);
    EXPECT_EQ(rest, c.rest) << c.name;
  }
}

}  // namespace
}  // namespace fiximp
