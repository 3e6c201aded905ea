// The screen on a real terminal, in full-screen mode (platform/console).
#pragma once

#include "fiximp/screen/screen_backend.h"

namespace fiximp {

class TerminalBackend final : public ScreenBackend {
 public:
  bool begin(bool& colour, std::string& whyNot) override;
  void end() override;
  void show(const Cells& cells, std::uint32_t changedRows, CursorState cursor) override;
  void consoleOutput(std::string_view bytes) override;
  KeyEvent nextKey() override;
  bool keyWaiting() override;
  void awaitKey() override;
};

TerminalBackend& terminalBackend();

}  // namespace fiximp
