/*
 * Polls for Esc between files without waiting for a key; a run answered from a file checks for
 * signals instead.
 */
#include "install/services/escape_check.h"

#include "install/services/answer_side.h"
#include "install/services/keyboard.h"
#include "install/services/prompts.h"

namespace install {

void lookForEscape() {
  if (answeringFromFile()) return endIfSignalled();
  if (!keyWaiting()) return;
  if (readKeyQuiet() == kKeyEscape) answerEscape(HintKind::EscToExit);
}

}  // namespace install
