#include "install/flows/unattended_installation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "install/flows/country_groups.h"
#include "install/flows/installation_menu.h"
#include "install/flows/optional_packages.h"
#include "install/flows/scriptwright.h"
#include "install/services/drive_entry.h"
#include "install/services/free_space.h"
#include "install/services/path_entry.h"
#include "install/services/prompts.h"
#include "platform/ascii.h"
#include "platform/dos_file.h"
#include "platform/program_name.h"

namespace install {
namespace {

// An answers file is a few lines; anything larger is none (and reading
// must end even on a device that never does).
constexpr std::size_t kLargestFile = 64 * 1024;

// The answers of the run, as the file gave them.
InstallationAnswers& fileAnswers() {
  static InstallationAnswers answers;
  return answers;
}

void sayRefused(const std::string& fileName, int line, const std::string& message) {
  std::fprintf(stderr, "%s: %s", platform::programName().c_str(), fileName.c_str());
  if (line > 0) std::fprintf(stderr, ":%d", line);
  std::fprintf(stderr, ": %s\n", message.c_str());
}

// The whole file; false with errno set, or with `tooLarge`.
bool readAnswersFile(const std::string& fileName, std::string& text, bool& tooLarge) {
  // The file is named as this system names files: relative to the working
  // directory, not a DOS path on the current drive.
  std::error_code failure;
  std::filesystem::path hostName = std::filesystem::absolute(fileName, failure);
  if (failure) {
    errno = failure.value();
    return false;
  }
  int fd = platform::openFile(hostName.string(), platform::OpenMode::Read);
  if (fd < 0) return false;
  char buffer[4096];
  long got = 0;
  while (!tooLarge && (got = platform::readFile(fd, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
    tooLarge = text.size() > kLargestFile;
  }
  const int error = errno;
  platform::closeFile(fd);
  errno = error;
  return got >= 0 || tooLarge;
}

char typeChoice(InstallationType type) {
  switch (type) {
    case InstallationType::HardDisk: return kHardDiskChoice;
    case InstallationType::Network: return kNetworkChoice;
    case InstallationType::Optional: return kOptionalSoftwareChoice;
  }
  return kHardDiskChoice;
}

Answer answerOf(Question question, const AnswerItem& item) { return {question, item.value, item.line}; }

// The directory's field follows the destination's fixed "C:\": a drive and
// a backslash in the file are not typed into it.
std::string_view directoryTyped(std::string_view directory) {
  if (directory.size() >= 2 && directory[1] == ':') directory.remove_prefix(2);
  if (directory.starts_with('\\')) directory.remove_prefix(1);
  return directory;
}

Answer directoryAnswerOf(const AnswerItem& directory) {
  return {Question::ProductDirectory, std::string(directoryTyped(directory.value)), directory.line};
}

// A drive in the directory's answer must be the destination: the
// question's field has it fixed.
void checkDirectoryDrive(const AnswerItem& directory, char destination) {
  const std::string& text = directory.value;
  if (text.size() < 2 || text[1] != ':' || platform::asciiUpper(text[0]) == destination) return;
  CheckingAnswer(directoryAnswerOf(directory))
      .refuse("directory " + text + " is not on the destination drive " + std::string(1, destination));
}

Answer pathAnswerOf(const PackageItem& package) {
  if (!package.path) return {Question::PackagePath, "", package.line, true};
  return {Question::PackagePath, *package.path, package.line};
}

bool installsTheProduct(const InstallationAnswers& answers) { return answers.type != InstallationType::Optional; }

// The directory question's checks, and those that follow it in the flow:
// room for a new product, or an installed product's sort order. Returns
// the product directory.
std::string checkDirectoryAnswer(const InstallationAnswers& answers, char destination) {
  checkDirectoryDrive(answers.directory, destination);
  Answer answer = directoryAnswerOf(answers.directory);
  std::string productDirectory = checkProductDirectoryAnswer(answer, destination, installsTheProduct(answers));
  CheckingAnswer checking(answer);
  if (installsTheProduct(answers)) {
    checkFreeSpace(productDirectory, destination);
  } else {
    checkProductSortOrder(productDirectory);
  }
  return productDirectory;
}

void checkPackageAnswers(const InstallationAnswers& answers, const std::string& productDirectory) {
  std::vector<std::string> made;
  if (installsTheProduct(answers)) made.push_back(productDirectory);
  for (const PackageItem& package : answers.packages) {
    Answer answer = pathAnswerOf(package);
    std::string path = checkPackagePathAnswer(answer, offeredPackagePath(package.number, productDirectory), made);
    if (package.number == kScriptwright) {
      CheckingAnswer checking(answer);
      checkScriptwrightSpace(path, path[0]);
    }
    made.push_back(path);
  }
}

}  // namespace

bool answerFromFileNamed(const std::string& fileName) {
  std::string text;
  bool tooLarge = false;
  if (!readAnswersFile(fileName, text, tooLarge)) {
    sayRefused(fileName, 0, std::strerror(errno));
    return false;
  }
  if (tooLarge) {
    sayRefused(fileName, 0, "larger than any answers file (64 KiB)");
    return false;
  }
  ParsedAnswers parsed = parseAnswers(text);
  if (parsed.error) {
    sayRefused(fileName, parsed.error->line, parsed.error->message);
    return false;
  }
  answerFrom(fileName, parsed.answers);
  return true;
}

void answerFrom(const std::string& fileName, const InstallationAnswers& answers) {
  fileAnswers() = answers;
  answerFromFile(fileName, answersInAskingOrder(answers));
}

std::vector<Answer> answersInAskingOrder(const InstallationAnswers& answers) {
  std::vector<Answer> inOrder = {
      {Question::InstallationType, std::string(1, typeChoice(answers.type)), answers.typeItem.line},
      answerOf(Question::SourceDrive, answers.source),
      answerOf(Question::DestinationDrive, answers.destination),
      directoryAnswerOf(answers.directory),
  };
  if (answers.country) inOrder.push_back(answerOf(Question::CountryGroup, *answers.country));
  for (const PackageItem& package : answers.packages) {
    inOrder.push_back({Question::OptionalPackage, std::string(1, static_cast<char>('0' + package.number)), package.line});
    inOrder.push_back(pathAnswerOf(package));
  }
  inOrder.push_back({Question::OptionalPackage, std::string(1, kExitChoice)});
  return inOrder;
}

void checkAnswersBeforeInstalling() {
  const InstallationAnswers& answers = fileAnswers();
  answeredDrive(answerOf(Question::SourceDrive, answers.source), true);
  char destination = answeredDrive(answerOf(Question::DestinationDrive, answers.destination), false);
  std::string productDirectory = checkDirectoryAnswer(answers, destination);
  if (answers.country) answeredChoice(answerOf(Question::CountryGroup, *answers.country), kHighestCountryGroup);
  checkPackageAnswers(answers, productDirectory);
}

}  // namespace install
