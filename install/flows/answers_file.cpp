/*
 * Turns the text of an answers file into InstallationAnswers, or into an error with its line.
 * parseAnswers hands each line to one AnswersReader, which strips it, splits it into key and value
 * and stores the item. A false from readLine means a fault is recorded, and finish, which looks
 * for what is absent or does not fit the type, runs only when no line was refused.
 */
#include "install/flows/answers_file.h"

#include <array>

#include "install/flows/optional_packages.h"
#include "platform/text/ascii.h"
#include "platform/text/text_lines.h"

namespace install {
namespace {

// The enumerators index kKeys and lines_, and readLine casts a position in kKeys to a Key, so both
// lists must keep the same order.
enum Key { Type, Source, Destination, Directory, Country, Package };
constexpr std::array<std::string_view, 6> kKeys = {"type", "source", "destination", "directory", "country", "package"};
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlanks);
  // Text that is all blanks has no first character to measure from; past this point the last
  // non-blank exists too.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A '#' at the start of the line or of a word, and all after it, is a
// comment (a directory name may hold a '#' of its own).
std::string_view withoutComment(std::string_view line) {
  // In "C:\A#2 # note" the first '#' follows a letter and stays, and the second follows a blank
  // and cuts the line. Testing for position 0 first keeps line[at - 1] inside the text.
  for (std::size_t at = line.find('#'); at != std::string_view::npos; at = line.find('#', at + 1))
    if (at == 0 || kBlanks.find(line[at - 1]) != std::string_view::npos) return line.substr(0, at);
  return line;
}

// What the questions can take: printable ASCII (and blanks between words).
bool isPlainText(std::string_view text) {
  for (char c : text)
    if (c != '\t' && (c < ' ' || c > '~')) return false;
  return true;
}

std::optional<InstallationType> typeNamed(std::string_view name) {
  if (platform::equalsInAnyCase(name, "HARD-DISK")) return InstallationType::HardDisk;
  if (platform::equalsInAnyCase(name, "NETWORK")) return InstallationType::Network;
  if (platform::equalsInAnyCase(name, "OPTIONAL")) return InstallationType::Optional;
  return std::nullopt;
}

// The state of one file as its lines come.
class AnswersReader {
 public:
  ParsedAnswers result;

  bool readLine(int line, std::string_view text) {
    line_ = line;
    // The comment goes before the character check, so a comment may hold text that a value may
    // not.
    text = trimmed(withoutComment(text));
    if (text.empty()) return true;
    if (!isPlainText(text)) return fail("a character that is not printable ASCII: the questions take none");
    // Only the first colon separates, so "directory: C:\TGRM35" keeps the drive's colon in its
    // value.
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return fail("expected a key and a colon, such as \"type: hard-disk\"");
    std::string_view key = trimmed(text.substr(0, colon));
    std::string_view value = trimmed(text.substr(colon + 1));
    for (std::size_t i = 0; i < kKeys.size(); ++i)
      if (platform::sameInAnyCase(key, kKeys[i])) return readItem(static_cast<Key>(i), value);
    return fail("unknown key \"" + std::string(key) +
                "\": the keys are type, source, destination, directory, country and package");
  }

  // After the last line: what must come has come, and fits the type.
  void finish() {
    InstallationAnswers& answers = result.answers;
    // Several missing items are reported as one, the first in this order. Past the loop a type
    // line has been read, so answers.type is the file's choice and not the default.
    for (Key key : {Type, Source, Destination, Directory})
      if (lines_[key] == 0) return failAt(0, "no " + std::string(kKeys[key]) + " line");
    bool product = answers.type != InstallationType::Optional;
    if (product && !answers.country) return failAt(0, "no country line: a " + typeName() + " installation asks for it");
    // Here a line is to blame, so the error names it instead of 0.
    if (!product && answers.country) failAt(answers.country->line, "an optional installation asks for no country");
  }

 private:
  bool fail(std::string message) {
    failAt(line_, std::move(message));
    return false;
  }
  void failAt(int line, std::string message) { result.error = AnswersFileError{line, std::move(message)}; }

  std::string typeName() const { return result.answers.type == InstallationType::Network ? "network" : "hard-disk"; }

  bool readItem(Key key, std::string_view value) {
    const std::string name(kKeys[key]);
    if (value.empty()) return fail(name + " has no value");
    // Packages leave before the duplicate check because their key may repeat; readPackage compares
    // the packages themselves.
    if (key == Package) return readPackage(value);
    // Lines count from 1, so a nonzero entry means the key has come before.
    if (int first = lines_[key]) return fail("a second " + name + " line (the first is line " + std::to_string(first) + ")");
    lines_[key] = line_;
    InstallationAnswers& answers = result.answers;
    AnswerItem item{std::string(value), line_};
    switch (key) {
      case Type: return readType(item);
      case Source: answers.source = item; return true;
      case Destination: answers.destination = item; return true;
      case Directory: answers.directory = item; return true;
      default: answers.country = item; return true;
    }
  }

  bool readType(const AnswerItem& item) {
    std::optional<InstallationType> type = typeNamed(item.value);
    if (!type) return fail("the type is hard-disk, network or optional, not \"" + item.value + "\"");
    result.answers.type = *type;
    result.answers.typeItem = item;
    return true;
  }

  bool readPackage(std::string_view value) {
    // The name ends at the first blank and the path is all the rest, so a path may hold blanks.
    // Without a blank, end is npos and the whole value is the name.
    std::size_t end = value.find_first_of(kBlanks);
    std::string_view name = value.substr(0, end);
    int number = packageNumberNamed(name);
    if (number == 0)
      return fail("unknown package \"" + std::string(name) +
                  "\": the packages are Orvanel, Brisquet, Scriptwright (or SWRIT), Veilard, Formsmith and Tessary");
    // Comparing menu numbers instead of names catches SWRIT after Scriptwright.
    for (const PackageItem& earlier : result.answers.packages)
      if (earlier.number == number)
        return fail("package " + std::string(packageName(number)) + " a second time (the first is line " +
                    std::to_string(earlier.line) + ")");
    PackageItem& package = result.answers.packages.emplace_back(PackageItem{number, std::nullopt, line_});
    // The value arrives trimmed, so a blank inside it has text after it and a stored path is not
    // empty.
    if (end != std::string_view::npos) package.path = std::string(trimmed(value.substr(end)));
    return true;
  }

  std::array<int, kKeys.size()> lines_{};  // where each single item came, 0: not yet
  int line_ = 0;
};

}  // namespace

ParsedAnswers parseAnswers(std::string_view text) {
  AnswersReader reader;
  // Left in place, the mark's bytes would join the first key and fail the printable check.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (platform::forEachLine(text, [&reader](int line, std::string_view content) { return reader.readLine(line, content); }))
    reader.finish();
  // After a fault the result still holds the items read before it, so error must be looked at
  // before answers.
  return reader.result;
}

}  // namespace install
