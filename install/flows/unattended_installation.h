// An installation without a terminal, from an answers file (install
// --answers FILE): the same flows as at the keys, their questions answered
// from the file (answer_side.h), nothing drawn, the steps on standard error.
// Every answer is checked as its question checks it before anything is
// copied (answer_checks.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "install/flows/answers_file.h"
#include "install/services/answer_side.h"

namespace install {

// Reads FILE (a path of this system, relative to the working directory) and
// makes its answers those of the run; returns them in the order the
// questions come. nullopt, with the reason on standard error ("install:
// answers.txt:3: unknown key ..."), when the file cannot be read or its
// form is refused; nothing has been done then.
std::optional<std::vector<Answer>> answerFromFileNamed(const std::string& fileName);

// The answers in the order the flow of their type asks the questions: the
// installation type, the drives, the directory, the country group, then
// each package's menu choice and path, and the menu's Exit.
std::vector<Answer> answersInAskingOrder(const InstallationAnswers& answers);

}  // namespace install
