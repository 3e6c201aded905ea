// Keys in the installer's convention: a key's character code when it has
// one, otherwise minus its scan code. And the speaker's beep.
#pragma once

#include "platform/terminal/pc_key.h"

namespace install {

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyCtrlBackspace = 127;
inline constexpr int kKeyUp = -72, kKeyDown = -80, kKeyLeft = -75, kKeyRight = -77;
inline constexpr int kKeyF2 = -60, kKeyF3 = -61;

int keyCode(platform::PcKey key);
// A key with a lower-case letter's code as the capital's; others unchanged.
int upperKey(int key);

// Shows the cursor while it waits for a key, hides it again, removes an
// error message from the status line, and returns the key.
int readKey();
// The same without touching the cursor.
int readKeyQuiet();
// True when a key is waiting to be read.
bool keyWaiting();

// The bell, then a pause of 10 hundredths of a second.
void beep();

// Waits the given time on a monotonic clock (keys stay queued).
void pauseHundredths(int hundredths);

}  // namespace install
