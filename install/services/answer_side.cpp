#include "install/services/answer_side.h"

#include <csignal>
#include <cstdio>
#include <deque>

#include "install/services/installer_exit.h"
#include "install/services/status_line.h"
#include "platform/process/ctrl_break.h"
#include "platform/process/exit_hooks.h"
#include "platform/text/printable_text.h"

namespace install {
namespace {

struct FileRun {
  bool active = false;
  std::string fileName;
  std::deque<Answer> answers;
  std::optional<Answer> last;  // the last answer taken
  int lineUnderCheck = 0;      // 0: no answer is under its checks
};

FileRun& fileRun() {
  static FileRun run;
  return run;
}

volatile std::sig_atomic_t stopSignalled = 0;

std::string_view trimmedBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The question was asked again after a check refused the last answer (its
// message is shown), or the file has no answer for it.
[[noreturn]] void askedWithoutAnswer() {
  FileRun& run = fileRun();
  std::string refusal(trimmedBlanks(shownError()));
  if (run.last && !refusal.empty()) CheckingAnswer(*run.last).refuse(refusal);
  abortInstallation("%s gives no answer to a question asked here", run.fileName);
}

}  // namespace

void answerFromFile(std::string fileName, std::vector<Answer> answers) {
  FileRun& run = fileRun();
  run = {};
  run.active = true;
  run.fileName = std::move(fileName);
  run.answers.assign(answers.begin(), answers.end());
}

void answerAtTheKeys() { fileRun() = {}; }

bool answeringFromFile() { return fileRun().active; }

std::optional<Answer> takeAnswer(Question question) {
  FileRun& run = fileRun();
  if (!run.active) return std::nullopt;
  endIfSignalled();
  if (run.answers.empty() || run.answers.front().question != question) askedWithoutAnswer();
  run.last = run.answers.front();
  run.answers.pop_front();
  return run.last;
}

CheckingAnswer::CheckingAnswer(const Answer& answer) {
  fileRun().lineUnderCheck = answer.line;
  removeShownError();
}

CheckingAnswer::~CheckingAnswer() { fileRun().lineUnderCheck = 0; }

void CheckingAnswer::refuse() const { refuse(trimmedBlanks(shownError())); }

void CheckingAnswer::refuse(std::string_view reason) const { abortInstallation(reason); }

std::string answerPlace() {
  const FileRun& run = fileRun();
  if (!run.active || run.lineUnderCheck == 0) return "";
  return run.fileName + ":" + std::to_string(run.lineUnderCheck) + ": ";
}

void reportStep(std::string_view line) {
  if (!answeringFromFile()) return;
  std::fprintf(stderr, "%s\n", platform::printableText(line).c_str());
  std::fflush(stderr);
}

std::string counted(std::size_t count, std::string_view thing) {
  return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

void stopOnSignals() {
  // The layer's handlers of the fatal signals go in first, as they would
  // otherwise take these signals over when a program is first run.
  platform::installFatalSignalHandlers();
  platform::catchBreak(&stopSignalled, platform::BreakSignals::CtrlCAndEnd);
}

void endIfSignalled() {
  if (int signalNumber = stopSignalNoted()) cancelForSignal(signalNumber);
}

int stopSignalNoted() { return stopSignalled ? platform::breakSignal() : 0; }

}  // namespace install
