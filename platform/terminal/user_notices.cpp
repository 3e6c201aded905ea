#include "platform/terminal/user_notices.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/text/printable_text.h"

namespace platform {
namespace {

// Never destroyed: the console gives the terminal back from an exit hook,
// which may run after the static destructors.
std::vector<std::string>& heldLines() {
  static auto* lines = new std::vector<std::string>;
  return *lines;
}

// A line may quote a tool's message about an image, which may name
// anything the image holds.
void writeLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", printableText(line).c_str());
  std::fflush(stderr);
}

}  // namespace

void tellUser(const std::string& line) {
  if (consoleIsOpen() && ::isatty(STDERR_FILENO)) {
    heldLines().push_back(line);
    return;
  }
  writeLine(line);
}

void writeHeldNotices() {
  std::vector<std::string> lines;
  lines.swap(heldLines());
  for (const std::string& line : lines) writeLine(line);
}

}  // namespace platform
