// A screen on a real terminal, in full-screen mode (the console).
#pragma once

#include "platform/terminal/screen_backend.h"

namespace platform {

class TerminalBackend final : public ScreenBackend {
 public:
  bool begin(bool& colour, std::string& whyNot) override;
  void end() override;
  void show(const Cells& cells, std::uint32_t changedRows, Cursor cursor) override;
  void consoleOutput(std::string_view bytes) override;
  KeyEvent nextKey() override;
  bool keyWaiting() override;
  void awaitKey() override;
};

TerminalBackend& terminalBackend();

}  // namespace platform
