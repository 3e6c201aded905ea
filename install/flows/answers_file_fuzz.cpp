// Fuzz target for the answers file of an installation without a terminal:
// any bytes as the file, drives A: and C: empty directories of the run's
// own.
//
// A file whose form is refused names a line it has (or none). Any other
// gives its flow one answer a question, from the installation type to the
// optional-software menu's Exit, every text one the questions could be
// typed; and the checks of all the answers before the run either pass or
// end the run with status 1, making nothing on either drive.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "install/flows/answer_checks.h"
#include "install/flows/answers_file.h"
#include "install/flows/unattended_installation.h"
#include "install/services/testing/silent_display.h"
#include "platform/files/dos_path.h"

namespace {

struct Drives {
  std::string a;
  std::string c;
};

const Drives& drives() {
  static const Drives mapped = [] {
    Drives made{tangrim_fuzz::workDirectory() + "/a", tangrim_fuzz::workDirectory() + "/c"};
    std::filesystem::create_directories(made.a);
    std::filesystem::create_directories(made.c);
    ::setenv("DOS_DRIVES", ("A=" + made.a + ",C=" + made.c).c_str(), 1);
    platform::initDrives();
    return made;
  }();
  return mapped;
}

// The lines the file has, the last one without its line end too.
int linesOf(std::string_view text) {
  int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return text.empty() || text.back() == '\n' ? lines : lines + 1;
}

bool isTypedText(std::string_view text) {
  for (char c : text)
    if (c != '\t' && (c < ' ' || c > '~')) return false;
  return true;
}

void checkAskingOrder(const install::InstallationAnswers& answers) {
  using install::Question;
  const auto inOrder = install::answersInAskingOrder(answers);
  if (inOrder.front().question != Question::InstallationType) std::abort();
  if (inOrder.back().question != Question::OptionalPackage || inOrder.back().text != "7") std::abort();
  std::size_t packagePaths = 0;
  for (const install::Answer& answer : inOrder) {
    if (!isTypedText(answer.text)) std::abort();
    if (answer.question == Question::PackagePath) ++packagePaths;
  }
  if (packagePaths != answers.packages.size()) std::abort();
}

bool isEmpty(const std::string& directory) { return std::filesystem::is_empty(directory); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Drives& mapped = drives();
  const install::ParsedAnswers parsed = install::parseAnswers(text);
  if (parsed.error) {
    if (parsed.error->line < 0 || parsed.error->line > linesOf(text) || parsed.error->message.empty()) std::abort();
    return 0;
  }
  checkAskingOrder(parsed.answers);

  install::testing::useSilentDisplay();
  const std::vector<install::Answer> inOrder = install::answersInAskingOrder(parsed.answers);
  install::answerFromFile("answers.txt", inOrder);
  try {
    install::checkAnswersBeforeInstalling(inOrder);
  } catch (const install::testing::InstallerStopped& end) {
    if (end.status != 1) std::abort();
  }
  if (!isEmpty(mapped.a) || !isEmpty(mapped.c)) std::abort();
  return 0;
}
