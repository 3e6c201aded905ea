// Every answer of an answers file checked before the run: in the order the
// questions come, each through its question's own checks (answer_side.h),
// and the checks the flow makes right after a question (room for a new
// product, an installed product's sort order, room for Scriptwright). None
// of them makes, enters or copies anything; a refusal ends the run with the
// question's message and the answer's line.
#pragma once

#include <span>

#include "install/services/answer_side.h"

namespace install {

// `inOrder` as answersInAskingOrder gives them. A package path whose parent
// directory is missing passes when an earlier step of the run makes it (the
// product directory, an earlier package's).
void checkAnswersBeforeInstalling(std::span<const Answer> inOrder);

}  // namespace install
