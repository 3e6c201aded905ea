/*
 * Checks readRawKey, with isTerminal and inputWaiting beside it, on real descriptors. A
 * pseudo-terminal stands for the user's terminal, where a whole escape sequence is one key and the
 * modes must come back; a pipe stands for other input, where each byte is a key and the end is
 * reported.
 */
#include "platform/terminal/console_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

// A pseudo-terminal: bytes written to the master side are what the user
// types on the terminal of the slave side.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // An early return leaves slave_ at -1, so ok() is false and the tests stop there; the
    // destructor closes only what was opened.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return slave_ >= 0; }
  int terminal() const { return slave_; }
  void type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  tcflag_t localModes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes.c_lflag;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(ReadRawKey, OneWholeKeyFromATerminalWithItsModesGivenBack) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  ASSERT_TRUE(isTerminal(pty.terminal()));
  tcflag_t before = pty.localModes();
  ASSERT_NE(before & ICANON, 0u);
  pty.type("\033[Ax");  // no line end: canonical mode would wait for one
  std::optional<DecodedKey> up = readRawKey(pty.terminal());
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->key, (PcKey{false, 72}));
  // The x came in the same write as the arrow, so this passes only if the first call left it
  // unread.
  std::optional<DecodedKey> x = readRawKey(pty.terminal());
  ASSERT_TRUE(x.has_value());
  EXPECT_EQ(x->key, (PcKey{true, 'x'}));
  EXPECT_EQ(pty.localModes(), before);
}

TEST(ReadRawKey, LoneEscFromATerminalIsEsc) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  pty.type("\033");
  std::optional<DecodedKey> key = readRawKey(pty.terminal());
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->key, (PcKey{true, 27}));
}

TEST(ReadRawKey, FromAPipeOneByteThenTheEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "\033[A", 3), 3);
  // With the write end closed, the pipe reports its end after the three bytes; left open, the last
  // read would block.
  close(fds[1]);
  EXPECT_TRUE(inputWaiting(fds[0]));
  EXPECT_EQ(readRawKey(fds[0])->key, (PcKey{true, 27}));  // one byte, not a sequence
  EXPECT_EQ(readRawKey(fds[0])->key, (PcKey{true, '['}));
  EXPECT_EQ(readRawKey(fds[0])->key, (PcKey{true, 'A'}));
  EXPECT_TRUE(inputWaiting(fds[0]));  // the end is there at once
  EXPECT_FALSE(readRawKey(fds[0]).has_value());
  close(fds[0]);
}

}  // namespace
}  // namespace platform
