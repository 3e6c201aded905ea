#include <poll.h>

#include <cerrno>
#include <utility>

#include "platform/terminal/console_internal.h"

namespace platform {
namespace console_detail {
namespace {

// A terminal that has gone away answers every read at once with an error.
constexpr int kReadsBeforeGivingUp = 8;

// A blocking read would miss a resize that comes just before it (the
// library's signal flag is set, but nothing wakes the read), so reads give
// up after a while and look again.
constexpr int kReadTimeoutMs = 200;

bool terminalHungUp() {
  pollfd terminal{state().fd, POLLIN, 0};
  return poll(&terminal, 1, 0) > 0 && (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

struct ExtraKey {
  const char* sequence;
  int code;
};

// Sequences that xterm-like terminals, the Linux console and rxvt send in
// either cursor-key mode, whatever their terminfo entry says.
const ExtraKey kExtraKeys[] = {
    {"\033[A", KEY_UP},      {"\033[B", KEY_DOWN},    {"\033[C", KEY_RIGHT},   {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},      {"\033OB", KEY_DOWN},    {"\033OC", KEY_RIGHT},   {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},    {"\033[F", KEY_END},     {"\033OH", KEY_HOME},    {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME},   {"\033[4~", KEY_END},    {"\033[7~", KEY_HOME},   {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},     {"\033[3~", KEY_DC},     {"\033[5~", KEY_PPAGE},  {"\033[6~", KEY_NPAGE},
    {"\033OP", KEY_F(1)},    {"\033OQ", KEY_F(2)},    {"\033OR", KEY_F(3)},    {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)},  {"\033[12~", KEY_F(2)},  {"\033[13~", KEY_F(3)},  {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)},  {"\033[17~", KEY_F(6)},  {"\033[18~", KEY_F(7)},  {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},  {"\033[21~", KEY_F(10)}, {"\033[[A", KEY_F(1)},   {"\033[[B", KEY_F(2)},
    {"\033[[C", KEY_F(3)},   {"\033[[D", KEY_F(4)},   {"\033[[E", KEY_F(5)},
};

enum class Read { key, nothing, gone };

constexpr wint_t kEsc = 0x1B;

// The input the library has ready at once, without waiting: a character or
// a key code, or nothing.
std::optional<TerminalInput> inputAtOnce() {
  wint_t input = 0;
  nodelay(stdscr, TRUE);
  const int result = wget_wch(stdscr, &input);
  setReadTimeout();
  if (result == ERR) return std::nullopt;
  return TerminalInput{result == KEY_CODE_YES, static_cast<int>(input)};
}

// An Esc with more input right behind it is Alt with a key (ESC x) or a
// sequence the library does not know (ESC [ 1 ; 5 H): one key, which the PC
// keyboard has not got. The rest of such a sequence is taken with it: its
// parameters and its final character.
DecodedKey escapeBurst() {
  std::optional<TerminalInput> next = inputAtOnce();
  if (!next) return {KeyStatus::key, keys::escape, 1};
  const bool introducer = !next->isKeyCode && (next->value == '[' || next->value == 'O');
  while (introducer && (next = inputAtOnce()) && !next->isKeyCode && next->value >= 0x20 &&
         next->value <= 0x3F) {
  }
  return {KeyStatus::invalid, {}, 1};
}

// One input from the library: a key (or an invalid one, once they are
// reported), nothing yet (a resize, a skipped invalid key, no key while not
// waiting), or the terminal's end.
Read readOnce(DecodedKey& key, int& errors) {
  auto& s = state();
  wint_t input = 0;
  errno = 0;
  int result = wget_wch(stdscr, &input);
  if (result == ERR) {
    if (errno == EINTR || !terminalHungUp()) return Read::nothing;  // a signal, or no key yet
    return ++errors >= kReadsBeforeGivingUp ? Read::gone : Read::nothing;
  }
  errors = 0;
  bool isKeyCode = result == KEY_CODE_YES;
  if (isKeyCode && input == KEY_RESIZE) {
    noteSize();
    return Read::nothing;
  }
  if (s.tooSmall) return Read::nothing;  // the program carries on once the window is large enough
  if (s.invalidKeysReported && !isKeyCode && input == kEsc) {
    key = escapeBurst();
    return Read::key;
  }
  key = decodeTerminalInput({isKeyCode, static_cast<int>(input)}, s.keys);
  if (key.status == KeyStatus::key) return Read::key;
  if (s.invalidKeysReported) return Read::key;
  beep();
  return Read::nothing;
}

}  // namespace

void setReadTimeout() { wtimeout(stdscr, kReadTimeoutMs); }

void defineExtraKeys() {
  for (const ExtraKey& extra : kExtraKeys)
    if (key_defined(extra.sequence) == 0) define_key(extra.sequence, extra.code);
}

}  // namespace console_detail

using console_detail::state;

void reportInvalidConsoleKeys() { state().invalidKeysReported = true; }

std::optional<DecodedKey> readConsoleKey() {
  auto& s = state();
  if (!s.open) return std::nullopt;
  if (s.pendingKey) return std::exchange(s.pendingKey, std::nullopt);
  int errors = 0;
  DecodedKey key;
  for (;;) {
    console_detail::Read read = console_detail::readOnce(key, errors);
    if (read == console_detail::Read::key) return key;
    if (read == console_detail::Read::gone) return std::nullopt;
  }
}

bool consoleKeyWaiting() {
  auto& s = state();
  if (!s.open) return false;
  if (s.pendingKey) return true;
  int errors = 0;
  DecodedKey key;
  nodelay(stdscr, TRUE);
  console_detail::Read read = console_detail::readOnce(key, errors);
  console_detail::setReadTimeout();
  if (read != console_detail::Read::key) return false;
  s.pendingKey = key;
  return true;
}

void awaitConsoleKey() {
  auto& s = state();
  if (!s.open || s.pendingKey) return;
  s.pendingKey = readConsoleKey();
}

}  // namespace platform
