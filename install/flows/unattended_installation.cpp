/*
 * Turns an answers file into the list of answers that the run's questions will take. The file is
 * read up to a size limit, parsed, and flattened into asking order; only then is the list handed
 * to answerFromFile. A failure at an earlier stage prints one line on standard error and returns
 * nullopt, so a refused file never becomes the run's answers. Menu choices are turned back into
 * the one-character strings typed at the keys, and answers taken from the file keep their line
 * numbers.
 */
#include "install/flows/unattended_installation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "install/flows/installation_menu.h"
#include "install/flows/optional_packages.h"
#include "platform/files/dos_file.h"
#include "platform/process/program_name.h"
#include "platform/text/printable_text.h"

namespace install {
namespace {

// An answers file is a few lines; anything larger is none (and reading
// must end even on a device that never does).
constexpr std::size_t kLargestFile = 64 * 1024;

void sayRefused(const std::string& fileName, int line, const std::string& message) {
  std::fprintf(stderr, "%s: %s", platform::programName().c_str(), platform::printableText(fileName).c_str());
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
  // The size is tested after each append: exactly 65536 bytes still pass, and text never grows
  // beyond 65536 + 4096 bytes.
  while (!tooLarge && (got = platform::readFile(fd, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
    tooLarge = text.size() > kLargestFile;
  }
  // Closing may change errno, and the caller words its message from it, so the read's value is
  // kept across the close.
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

Answer pathAnswerOf(const PackageItem& package) {
  // The flag keeps a package without a path distinct from one whose path is written but empty.
  if (!package.path) return {Question::PackagePath, "", package.line, true};
  return {Question::PackagePath, *package.path, package.line};
}

}  // namespace

std::optional<std::vector<Answer>> answerFromFileNamed(const std::string& fileName) {
  std::string text;
  bool tooLarge = false;
  if (!readAnswersFile(fileName, text, tooLarge)) {
    sayRefused(fileName, 0, std::strerror(errno));
    return std::nullopt;
  }
  if (tooLarge) {
    sayRefused(fileName, 0, "larger than any answers file (64 KiB)");
    return std::nullopt;
  }
  ParsedAnswers parsed = parseAnswers(text);
  if (parsed.error) {
    sayRefused(fileName, parsed.error->line, parsed.error->message);
    return std::nullopt;
  }
  std::vector<Answer> inOrder = answersInAskingOrder(parsed.answers);
  answerFromFile(fileName, inOrder);
  return inOrder;
}

std::vector<Answer> answersInAskingOrder(const InstallationAnswers& answers) {
  std::vector<Answer> inOrder = {
      {Question::InstallationType, std::string(1, typeChoice(answers.type)), answers.typeItem.line},
      answerOf(Question::SourceDrive, answers.source),
      answerOf(Question::DestinationDrive, answers.destination),
      answerOf(Question::ProductDirectory, answers.directory),
  };
  if (answers.country) inOrder.push_back(answerOf(Question::CountryGroup, *answers.country));
  for (const PackageItem& package : answers.packages) {
    // The menu takes one character, so package 3 becomes "3"; this holds only for numbers 0 to 9.
    inOrder.push_back({Question::OptionalPackage, std::string(1, static_cast<char>('0' + package.number)), package.line});
    inOrder.push_back(pathAnswerOf(package));
  }
  // Exit ends the menu even when no package is listed; it comes from no line of the file, so none
  // is given.
  inOrder.push_back({Question::OptionalPackage, std::string(1, kExitChoice)});
  return inOrder;
}

}  // namespace install
