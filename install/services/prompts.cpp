/*
 * Turns keys into answers: the loops read a key, act on it and go round again until an accepted
 * one arrives. Esc in waitForKey, and on request in readChoice, goes through answerEscape to
 * confirmExit, which asks by way of askYesNo and readAnswerLetter. When a file answers the run,
 * the waits return at once and a menu choice taken from it passes the same range check as a typed
 * one.
 */
#include "install/services/prompts.h"

#include <cstdio>
#include <string>

#include "install/services/attributes.h"
#include "install/services/direct_output.h"
#include "install/services/installer_exit.h"
#include "install/services/keyboard.h"
#include "install/services/screen_buffer.h"

namespace install {
namespace {

constexpr int kStatusRow = 25;
constexpr int kChoiceColumn = 4, kChoiceRow = 22;

bool isAnswerCharacter(int key) { return key >= 33 && key <= 126; }

}  // namespace

int askYesNo(std::string_view question, int row) {
  setTextColor(kStatus);
  moveTo(1, row);
  writeDirect(question);
  writeDirect("? [Y/N] ");
  // The suffix is 8 characters: after the 20 of "Do you wish to exit " it fills columns 21 to 28,
  // and the answer goes to 29.
  int answerColumn = static_cast<int>(question.size()) + 9;
  return readAnswerLetter(answerColumn, row, "YN") == 'Y' ? 1 : 0;
}

char readAnswerLetter(int column, int row, std::string_view accepted) {
  char answer = ' ';
  for (;;) {
    putCharDirect(static_cast<unsigned char>(answer), 1, column, row);
    int key = readKey();
    if (key == kKeyEnter) {
      // The answer is stored in upper case, so a lower-case letter in `accepted` could never
      // match.
      if (answer != ' ' && accepted.find(answer) != std::string_view::npos) return answer;
    } else if (isAnswerCharacter(key)) {
      answer = static_cast<char>(upperKey(key));
    }
  }
}

int confirmExit() {
  saveCursor();
  setTextColor(kStatus);
  moveTo(1, kStatusRow);
  clearToEndOfLine();
  int yes = askYesNo("Do you wish to exit ", kStatusRow);
  restoreCursor();
  return yes;
}

void answerEscape(HintKind hint) {
  if (confirmExit()) abortInstallation("");
  // The exit question has overwritten the status line, so the hint must be drawn again.
  showHint(hint);
}

void waitForKey(WaitMode mode) {
  if (answeringFromFile()) return;
  setTextColor(kStatus);
  for (;;) {
    int key = readKeyQuiet();
    if (key == kKeyEnter) return;
    // Enter has already returned in both modes; here EnterOnly drops Esc too, before it can ask to
    // exit.
    if (mode == WaitMode::EnterOnly) continue;
    if (key == kKeyEscape) {
      answerEscape(HintKind::EnterOrEsc);
    } else {
      beep();
    }
  }
}

void waitForEscape() {
  if (answeringFromFile()) return;
  while (readKeyQuiet() != kKeyEscape) {
  }
}

bool checkChoice(int key, int highest) {
  // The choice is one digit, so `highest` must not exceed 9; with 5, '5' passes and '6' gets the
  // message.
  if (key >= '1' && key <= '0' + highest) return true;
  char message[48];
  std::snprintf(message, sizeof message, "Please enter a value between 1 and %d", highest);
  return showError(message);
}

char readChoice(Question menu, int highest, bool escapeAsksToExit) {
  if (std::optional<Answer> answer = takeAnswer(menu)) return answeredChoice(*answer, highest);
  setTextColor(kReverse);
  char answer = ' ';
  for (;;) {
    putCharDirect(static_cast<unsigned char>(answer), 1, kChoiceColumn, kChoiceRow);
    int key = readKey();
    if (key == kKeyEnter) {
      // The starting blank fails the check too, so Enter without a choice shows the range.
      if (checkChoice(answer, highest)) return answer;
    } else if (key == kKeyEscape && escapeAsksToExit) {
      answerEscape(HintKind::EnterOrEsc);
    } else if (isAnswerCharacter(key) && checkChoice(key, highest)) {
      answer = static_cast<char>(key);
    }
  }
}

char answeredChoice(const Answer& answer, int highest) {
  CheckingAnswer checking(answer);
  // More than one character is what no key gives: no choice at all.
  int key = answer.text.size() == 1 ? static_cast<unsigned char>(answer.text[0]) : 0;
  if (!checkChoice(key, highest)) checking.refuse();
  return static_cast<char>(key);
}

}  // namespace install
