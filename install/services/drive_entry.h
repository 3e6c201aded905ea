// The drive-letter question: a default drive for the first questions, the
// prompt box with its one-letter answer, and the checks of a letter.
#pragma once

#include <string_view>

#include "install/services/answer_side.h"

namespace install {

// Picks the drive the first two questions offer, from the current drive:
// for the source a hard disk becomes A (the disks are expected there), for
// the destination A and B become C. Returns the picked letter.
char pickDefaultDrive(bool forSource);
// As at the start of a run: the next two questions offer the picked letter.
void resetDefaultDrive();

// Asks for a drive letter in a box in the middle of the screen; Enter on an
// accepted letter returns it, Esc asks to exit. The caller stores it. A
// file's answer is taken instead, as answeredDrive checks it.
char askDrive(std::string_view prompt, bool forSource);
// The letter of a file's answer ("c" or "c:"), through the question's
// checks; one the question refuses ends the run with its message.
char answeredDrive(const Answer& answer, bool forSource);

struct AnswerPosition {
  int column;
  int row;
};
// The question's box, shown; the answer goes one column after the prompt.
AnswerPosition drawDrivePromptBox(std::string_view prompt);

// A drive that exists; for the destination not A or B. Shows the message of
// a refused letter.
bool checkDrive(char letter, bool forSource);
// "A" to "Z"; any other character shows " Invalid drive name ".
bool isDriveLetter(int character);

// Makes the drive (a letter in either case) current; a drive beyond those
// the system reports ends the installation with `message`.
void selectDriveOrAbort(char letter, std::string_view message);

}  // namespace install
