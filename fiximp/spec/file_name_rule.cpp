/*
 * Judges a typed name in one pass from left to right, carrying only the length of the current
 * part. The first character that breaks the rule returns the verdict with valid still false. Host
 * paths bypass this pass and get their own check.
 */
#include "fiximp/spec/file_name_rule.h"

#include "platform/files/host_path.h"

namespace fiximp {
namespace {

constexpr size_t kMaxPartLength = 8;
constexpr size_t kMaxPointAndExtension = 4;  // the point and 3 characters

constexpr bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Letters, digits and the punctuation DOS allows in a name part.
bool isNameCharacter(char c) {
  constexpr std::string_view kPunctuation = "*?$#&@!%()-{}'_`";
  return isAsciiLetter(c) || isAsciiDigit(c) || kPunctuation.find(c) != std::string_view::npos;
}

}  // namespace

FileNameVerdict isValidFileName(std::string_view text) {
  FileNameVerdict verdict;
  // Wildcards must be refused here, because isNameCharacter would let them through.
  if (text.empty() || text.find_first_of("*?") != std::string_view::npos) return verdict;
  size_t i = 0;
  if (text.size() >= 2 && text[1] == ':') {
    if (!isAsciiLetter(text[0])) return verdict;
    i = 2;
  }
  size_t partLength = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      // Only a doubled backslash is refused; a single one may open or close the name.
      if (i + 1 < text.size() && text[i + 1] == '\\') return verdict;
      partLength = 0;
    } else if (c == ' ') {
      return verdict;
    } else if (c == '.') {
      // Measured to the end of the whole text, not to the next point: A.B.C leaves 4 and then 2
      // and passes, while A.BCD.E leaves 6 at its first point.
      if (text.size() - i > kMaxPointAndExtension) return verdict;
      verdict.hasExtension = true;
      partLength = 0;
    } else {
      // Tested before counting, so an eighth character passes and a ninth does not.
      if (partLength == kMaxPartLength || !isNameCharacter(c)) return verdict;
      ++partLength;
    }
  }
  verdict.valid = true;
  return verdict;
}

bool isAcceptedFileName(std::string_view text) {
  return platform::isHostPathName(text) ? platform::isUsableHostPath(text) : isValidFileName(text).valid;
}

}  // namespace fiximp
