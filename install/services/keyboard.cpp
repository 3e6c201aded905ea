/*
 * Turns display key events into single int codes, and times the beep and the pauses. Both reading
 * functions go through nextKeyCode, which ends the program at the end of input, and then remove a
 * shown error, so a message stays until the next key.
 */
#include "install/services/keyboard.h"

#include <cerrno>
#include <ctime>

#include "install/services/direct_output.h"
#include "install/services/display.h"
#include "install/services/program_end.h"
#include "install/services/status_line.h"

namespace install {
namespace {

constexpr long kBeepNanoseconds = 100'000'000;  // 10 hundredths of a second

// The next key the PC keyboard can give; keys it has not got are skipped.
int nextKeyCode() {
  for (;;) {
    platform::KeyEvent event = nextDisplayKey();
    if (event.kind == platform::KeyEvent::pressed) return keyCode(event.key);
    if (event.kind == platform::KeyEvent::endOfInput) endInstaller(1);  // nobody can answer any more
  }
}

void pauseMonotonic(long nanoseconds) {
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_nsec += nanoseconds;
  // The carry must be taken before the remainder: 1,050,000,000 ns becomes one second more and
  // 50,000,000 ns.
  until.tv_sec += until.tv_nsec / 1'000'000'000;
  until.tv_nsec %= 1'000'000'000;
  // The deadline is absolute, so a sleep broken by a signal resumes without lengthening the pause.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace

int keyCode(platform::PcKey key) { return key.ascii ? key.code : -key.code; }

int upperKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

int readKey() {
  cursorOn();
  int key = nextKeyCode();
  cursorOff();
  removeShownError();
  return key;
}

int readKeyQuiet() {
  int key = nextKeyCode();
  removeShownError();
  return key;
}

bool keyWaiting() { return displayKeyWaiting(); }

void beep() {
  ringBell();
  pauseMonotonic(kBeepNanoseconds);
}

void pauseHundredths(int hundredths) { pauseMonotonic(hundredths * 10'000'000L); }

}  // namespace install
