// A screen on the standard streams: batch runs, printouts to standard
// output, and everything before full-screen mode. The screen layer keeps its
// cells, but only the console stream reaches the output; positioned writes
// show nothing.
#pragma once

#include <cstdio>
#include <optional>

#include "platform/terminal/screen_backend.h"

namespace platform {

class StreamBackend final : public ScreenBackend {
 public:
  // Keys and lines come from `inputFd`, the console stream goes to `output`.
  StreamBackend(int inputFd, std::FILE* output);

  bool begin(bool& colour, std::string& whyNot) override;
  void show(const Cells&, std::uint32_t, Cursor) override {}
  void consoleOutput(std::string_view bytes) override;
  int flushConsoleOutput() override;
  KeyEvent nextKey() override;
  bool keyWaiting() override;
  void awaitKey() override;
  bool readsLines() const override { return true; }
  std::optional<std::string> readLine(std::size_t limit) override;
  bool lineEndEchoed() const override;

 private:
  KeyEvent readOneKey();
  void flushOutput();
  void noteOutputFailure();

  int input_;
  std::FILE* output_;
  bool outputIsTerminal_;
  int outputError_ = 0;  // errno of the first write that failed
  std::optional<KeyEvent> pending_;
};

// Standard input and standard output.
StreamBackend& standardStreamBackend();

}  // namespace platform
