#include "install/flows/answer_checks.h"

#include <string>
#include <vector>

#include "install/flows/country_groups.h"
#include "install/flows/installation_menu.h"
#include "install/flows/optional_packages.h"
#include "install/flows/scriptwright.h"
#include "install/services/drive_entry.h"
#include "install/services/free_space.h"
#include "install/services/path_entry.h"
#include "install/services/prompts.h"

namespace install {
namespace {

// What the run will have done by the time each question comes.
struct RunSoFar {
  bool installsTheProduct = true;
  char destination = 'C';
  std::string productDirectory;
  std::vector<std::string> made;  // directories the run makes
  int package = 0;                // whose path comes next
};

// The product directory's question, and what the flow checks right after
// it: room for a new product, or the installed product's sort order.
void checkProductDirectory(const Answer& answer, RunSoFar& run) {
  run.productDirectory = checkProductDirectoryAnswer(answer, run.destination, run.installsTheProduct);
  CheckingAnswer checking(answer);
  if (run.installsTheProduct) {
    checkFreeSpace(run.productDirectory, run.destination);
    run.made.push_back(run.productDirectory);
  } else {
    checkProductSortOrder(run.productDirectory);
  }
}

void checkPackagePath(const Answer& answer, RunSoFar& run) {
  std::string path = checkPackagePathAnswer(answer, offeredPackagePath(run.package, run.productDirectory), run.made);
  if (run.package == kScriptwright) {
    CheckingAnswer checking(answer);
    checkScriptwrightSpace(path, path[0]);
  }
  run.made.push_back(path);
}

void checkAnswer(const Answer& answer, RunSoFar& run) {
  switch (answer.question) {
    case Question::InstallationType:
      run.installsTheProduct = answeredChoice(answer, kHighestInstallationType) != kOptionalSoftwareChoice;
      return;
    case Question::SourceDrive: answeredDrive(answer, true); return;
    case Question::DestinationDrive: run.destination = answeredDrive(answer, false); return;
    case Question::ProductDirectory: checkProductDirectory(answer, run); return;
    case Question::CountryGroup: answeredChoice(answer, kHighestCountryGroup); return;
    case Question::OptionalPackage: run.package = answeredChoice(answer, kHighestPackageChoice) - '0'; return;
    case Question::PackagePath: checkPackagePath(answer, run); return;
  }
}

}  // namespace

void checkAnswersBeforeInstalling(std::span<const Answer> inOrder) {
  RunSoFar run;
  for (const Answer& answer : inOrder) checkAnswer(answer, run);
}

}  // namespace install
