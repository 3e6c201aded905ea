#include "platform/process/program_name.h"

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

constexpr std::size_t kLongestName = 64;

std::string& adopted() {
  static std::string name = program_invocation_short_name;
  return name;
}

// Narrower than a plain file name (plain_name.h): a name that starts
// messages holds nothing a terminal or a log reader could take for more.
bool isProgramNameText(std::string_view name) {
  if (name.empty() || name.size() > kLongestName || name == "." || name == "..") return false;
  for (char c : name) {
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

}  // namespace

void adoptProgramName(std::string_view ownName) {
  const char* told = std::getenv(kProgramNameVariable);
  adopted() = told != nullptr && isProgramNameText(told) ? std::string(told) : std::string(ownName);
  ::unsetenv(kProgramNameVariable);
  // The layer's notices (user_notices) start with it too.
  program_invocation_short_name = adopted().data();
}

const std::string& programName() { return adopted(); }

}  // namespace platform
