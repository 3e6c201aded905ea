/*
 * Takes the place of a terminal when nobody is at the keys: drawing is dropped, a request for a
 * key is answered with end of input, and console bytes become lines on standard error.
 */
#include "install/services/unattended_display.h"

#include <cstdio>
#include <string>

#include "platform/process/program_name.h"

namespace install {
namespace {

class UnattendedDisplay final : public platform::ScreenBackend {
 public:
  bool begin(bool& colour, std::string&) override {
    colour = true;
    return true;
  }
  void show(const platform::Cells&, std::uint32_t, platform::Cursor) override {}

  // Whole lines only: a message, trimmed of the blanks that frame it on the
  // screen; blank lines and the bell are dropped.
  void consoleOutput(std::string_view bytes) override {
    for (char c : bytes) {
      if (c == '\n') {
        writeMessage();
      } else if (c != '\a') {
        pending_ += c;
      }
    }
  }

  // Answers at once, so a caller that asks for a key is not held up.
  platform::KeyEvent nextKey() override { return {platform::KeyEvent::endOfInput, {}}; }
  bool keyWaiting() override { return false; }
  void awaitKey() override {}

 private:
  // "  Install canceled " is written as "Install canceled" after the program's name.
  void writeMessage() {
    std::size_t first = pending_.find_first_not_of(' ');
    if (first != std::string::npos) {
      std::size_t last = pending_.find_last_not_of(' ');
      std::fprintf(stderr, "%s: %s\n", platform::programName().c_str(),
                   pending_.substr(first, last - first + 1).c_str());
      std::fflush(stderr);
    }
    pending_.clear();
  }

  // Text since the last newline, which may come from several consoleOutput calls.
  std::string pending_;
};

}  // namespace

platform::ScreenBackend& unattendedDisplay() {
  static UnattendedDisplay display;
  return display;
}

}  // namespace install
