// An installation without a terminal, from an answers file (install
// --answers FILE): the same flows as at the keys, their questions answered
// from the file (answer_side.h), nothing drawn, the steps on standard error.
// Every answer is checked as its question checks it before anything is
// copied; a refused one ends the run with the question's message and the
// line, status 1.
#pragma once

#include <string>
#include <vector>

#include "install/flows/answers_file.h"
#include "install/services/answer_side.h"

namespace install {

// Reads FILE (a path of this system, relative to the working directory) and
// makes its answers those of the run. False, with the reason on standard
// error ("install: answers.txt:3: unknown key ..."), when the file cannot
// be read or its form is refused; nothing has been done then.
bool answerFromFileNamed(const std::string& fileName);
// Makes `answers`, read from `fileName`, those of the run.
void answerFrom(const std::string& fileName, const InstallationAnswers& answers);

// The answers in the order the flow of their type asks the questions:
// the installation type, the drives, the directory, the country group,
// then each package's menu choice and path, and the menu's Exit.
std::vector<Answer> answersInAskingOrder(const InstallationAnswers& answers);

// Every answer of the file through its question's checks, in the order the
// questions come, before anything is made or copied (the directories the
// run makes count as made for the packages below them); also the product
// installations' free-space check, Scriptwright's, and an optional
// installation's sort-order file. A refusal ends the run.
void checkAnswersBeforeInstalling();

}  // namespace install
