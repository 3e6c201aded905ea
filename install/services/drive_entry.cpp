/*
 * Asks for one drive letter and decides whether it may be used. askDrive takes an answer from a
 * file if there is one; otherwise it draws the box and reads keys until Enter finds a letter that
 * checkDrive accepts. Both ways share the same checks, which show their own message and return
 * false. The first two letters offered come from a picked drive and a count that source and
 * destination questions share.
 */
#include "install/services/drive_entry.h"

#include "install/services/attributes.h"
#include "install/services/direct_output.h"
#include "install/services/installer_exit.h"
#include "install/services/keyboard.h"
#include "install/services/location.h"
#include "install/services/prompts.h"
#include "install/services/screen_layouts.h"
#include "install/services/status_line.h"
#include "platform/files/dos_path.h"

namespace install {
namespace {

constexpr int kBoxTop = 10, kBoxBottom = 14, kPromptRow = 12;

// The default offered by the first questions of the run.
struct DefaultDrive {
  char picked = 'A';
  int questionsLeft = 2;
};

DefaultDrive defaultDrive;

char offeredLetter(bool forSource) {
  if (defaultDrive.questionsLeft > 0) {
    --defaultDrive.questionsLeft;
    return defaultDrive.picked;
  }
  return forSource ? sourceDrive : destinationDrive;
}

}  // namespace

char pickDefaultDrive(bool forSource) {
  char letter = static_cast<char>('A' + platform::currentDrive());
  if (forSource && letter > 'B') letter = 'A';
  if (!forSource && letter <= 'B') letter = 'C';
  defaultDrive.picked = letter;
  return letter;
}

void resetDefaultDrive() { defaultDrive = {}; }

AnswerPosition drawDrivePromptBox(std::string_view prompt) {
  BoxColumns box = composeQuestionBox(prompt, kBoxTop, kBoxBottom, kPromptRow, kBlue, kLightGrey);
  // The box goes to the display as one block before askDrive writes the letter there directly; in
  // the other order the block would cover the letter.
  showComposedScreen();
  return {box.right - 6, kPromptRow};
}

char askDrive(std::string_view prompt, bool forSource) {
  // A file's answer returns before offeredLetter runs, so it uses up neither of the two offers.
  if (std::optional<Answer> answer = takeAnswer(forSource ? Question::SourceDrive : Question::DestinationDrive))
    return answeredDrive(*answer, forSource);
  char letter = offeredLetter(forSource);
  AnswerPosition answer = drawDrivePromptBox(prompt);
  showHint(HintKind::EnterOrEsc);
  for (;;) {
    setTextColor(kStatus);
    putCharDirect(static_cast<unsigned char>(letter), 1, answer.column, answer.row);
    int key = readKey();
    if (key == kKeyEnter) {
      if (checkDrive(letter, forSource)) return letter;
    } else if (key == kKeyEscape) {
      answerEscape(HintKind::EnterOrEsc);
    } else if (isDriveLetter(upperKey(key))) {
      letter = static_cast<char>(upperKey(key));
    }
  }
}

char answeredDrive(const Answer& answer, bool forSource) {
  CheckingAnswer checking(answer);
  std::string_view typed = answer.text;
  // "c:" becomes "c", but "c:\" keeps its three characters and is refused below.
  if (typed.size() == 2 && typed[1] == ':') typed.remove_suffix(1);
  // More than one letter is what no key gives: it is no drive letter.
  char letter = typed.size() == 1 ? static_cast<char>(upperKey(static_cast<unsigned char>(typed[0]))) : '\0';
  if (!isDriveLetter(letter) || !checkDrive(letter, forSource)) checking.refuse();
  return letter;
}

bool checkDrive(char letter, bool forSource) {
  // With four drives D gives 4 and passes, while E gives 5 and is refused. This comes before the
  // destination rule, so a missing drive gets this message on either side.
  if (letter - 'A' + 1 > platform::logicalDriveCount()) return showError(" Drive does not exist, please reenter ");
  if (forSource || letter >= 'C') return true;
  return showError(" Invalid drive name ");
}

void selectDriveOrAbort(char letter, std::string_view message) {
  int drive = upperKey(letter) - 'A';
  platform::setCurrentDrive(drive);
  // The drive number starts at 0: with four drives D is 3 and passes, E is 4 and aborts.
  if (platform::logicalDriveCount() <= drive) abortInstallation(message);
}

bool isDriveLetter(int character) {
  if (character >= 'A' && character <= 'Z') return true;
  return showError(" Invalid drive name ");
}

}  // namespace install
