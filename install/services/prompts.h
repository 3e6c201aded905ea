// The installer's questions: Y/N, the exit confirmation behind every Esc,
// waiting for Enter after a message, and the one-character answer field of
// the menus.
#pragma once

#include <string_view>

#include "install/services/answer_side.h"
#include "install/services/status_line.h"

namespace install {

// The one-letter answer at (column, row) in the direct-output attribute,
// starting as a blank: a key from 33 to 126 becomes the answer in upper
// case, other keys are ignored, and only Enter on one of the `accepted`
// letters ends the question, returning that letter.
char readAnswerLetter(int column, int row, std::string_view accepted);

// Writes the question and "? [Y/N] " on `row` from column 1 and reads the
// answer; only Enter ends it: 1 for Y, 0 for N.
int askYesNo(std::string_view question, int row);
// "Do you wish to exit " on the status line; 1 for yes.
int confirmExit();
// The Esc of every waiting place: confirmExit; yes ends the installation
// with an empty message, no shows the place's hint again.
void answerEscape(HintKind hint);

enum class WaitMode {
  EnterOrEsc = 2,  // Enter returns, Esc asks to exit, other keys beep
  EnterOnly = 3,   // other keys are ignored without a sound
};
// Waits for the key that goes on; a run that a file answers goes on at once.
void waitForKey(WaitMode mode);
inline void waitForKey(int mode) { waitForKey(static_cast<WaitMode>(mode)); }
// Reads keys until Esc (the closing screen's wait); a file's run goes on at
// once.
void waitForEscape();

// True when key is a digit from '1' to the highest choice; otherwise the
// range message (highest 5 or 7) and false.
bool checkChoice(int key, int highest);
// The menus' answer field at column 4 of row 22, in black on light grey,
// starting as a blank: returns the accepted character. Esc is ignored, or
// with `escapeAsksToExit` asks to exit (no shows hint 2 again). `menu` says
// which menu it is, for a file's answer (answeredChoice).
char readChoice(Question menu, int highest, bool escapeAsksToExit = false);
// A file's answer to a menu, through checkChoice; one it refuses ends the
// run with the range message.
char answeredChoice(const Answer& answer, int highest);

}  // namespace install
