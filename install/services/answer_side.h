// Who answers the installer's questions. At the keys (the default) the user
// does, on the screens. In an installation without a terminal an answers
// file does: nothing is drawn, no key is read, and the steps are told on
// standard error.
//
// Each question asks takeAnswer first and asks the user only when it gives
// nothing. A file's answer then goes through the very checks the question
// makes of what is typed; where the question would refuse it (and ask
// again), the run ends with the question's own message, naming the line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace install {

enum class Question {
  InstallationType,  // the installation-type menu
  SourceDrive,
  DestinationDrive,
  ProductDirectory,  // the directory after the fixed "C:\" of its field
  CountryGroup,      // the country-group menu
  OptionalPackage,   // the optional-software menu
  PackagePath,
};

// One answer, as the user would type it at its question.
struct Answer {
  Question question;
  std::string text;
  int line = 0;          // of the answers file
  bool offered = false;  // what the question offers is taken (the text is not used)
};

// From now on the answers of `fileName` answer the questions, in this
// order, one each.
void answerFromFile(std::string fileName, std::vector<Answer> answers);
// From now on the user answers, as at the start of a run.
void answerAtTheKeys();
bool answeringFromFile();

// The file's next answer, when a file answers the run; nullopt: ask the
// user. A question that is not the one the file answers next (asked again,
// because a later check refused the last answer) ends the run with the
// message shown, at the last answer's line.
std::optional<Answer> takeAnswer(Question question);

// While one lives, its answer is under the question's checks: a refusal, or
// a fatal end that the checks meet, names the answer's line.
class CheckingAnswer {
 public:
  explicit CheckingAnswer(const Answer& answer);
  ~CheckingAnswer();
  CheckingAnswer(const CheckingAnswer&) = delete;
  CheckingAnswer& operator=(const CheckingAnswer&) = delete;

  // Ends the run with the message the checks showed.
  [[noreturn]] void refuse() const;
  // Ends the run with `reason`, a refusal of our own (a value no typing
  // could give).
  [[noreturn]] void refuse(std::string_view reason) const;
};

// "answers.txt:4: " while an answer is under its checks, else "".
std::string answerPlace();

// One step of a run that a file answers, as a line on standard error
// ("copying \BRAXEL2\ (12 files)"); at the keys the screens show the steps,
// and this does nothing.
void reportStep(std::string_view line);
// "1 file", "12 files".
std::string counted(std::size_t count, std::string_view thing);

// A run that a file answers is stopped by SIGINT, SIGTERM or SIGHUP (Esc
// means nothing there): from now on such a signal is noted, and the run
// ends at the next place where Esc would be looked for, at the next
// question, or at the normal end. A second signal ends it at once.
void stopOnSignals();
// At such a place: a noted signal ends the run as a confirmed Esc does,
// with the status 128 + the signal's number.
void endIfSignalled();
// The signal noted, or 0.
int stopSignalNoted();

}  // namespace install
