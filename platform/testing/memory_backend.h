// A screen backend in memory, for tests: keys come from a script, every cell
// can be read back, the console stream is kept as a transcript, and the
// traffic to the display is counted. A program's screen layer puts it in
// place of the terminal (see each program's testing helpers).
#pragma once

#include <deque>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal/screen_backend.h"

namespace platform::testing {

// Thrown when the code under test wants a key and the script has none left:
// the test fails with this message instead of waiting for ever.
class ScriptedKeysExhausted : public std::logic_error {
 public:
  ScriptedKeysExhausted() : std::logic_error("the test's scripted keys ran out: the screen wanted one more") {}
};

class MemoryBackend : public ScreenBackend {
 public:
  // `colour` is what begin() reports. The cells read back are `truth` (the
  // program's own cells) when given, else those last shown.
  explicit MemoryBackend(bool colour = true, const Cells* truth = nullptr);
  MemoryBackend(const MemoryBackend&) = delete;
  MemoryBackend& operator=(const MemoryBackend&) = delete;

  void pushKey(PcKey key);
  void pushKeys(std::initializer_list<PcKey> keys);
  void typeText(std::string_view text);  // one ascii key per character
  void pushInvalidKey();                 // a key the PC keyboard has not got (Ctrl+Left, é)
  void pushEndOfInput();                 // the input ends here (as stdin at end of file)
  std::size_t keysLeft() const { return keys_.size(); }

  // A row's characters as UTF-8 (code page 437 glyphs), trailing blanks cut.
  std::string rowText(int row) const;
  // All 25 rows, trailing blanks cut.
  std::vector<std::string> screenText() const;
  unsigned char character(int row, int column) const;
  unsigned char attribute(int row, int column) const;
  // A row's attributes, one letter per cell: '.' normal (0x07), 'R' reverse
  // (0x70), '?' any other; trailing normal cells cut.
  std::string attributeRow(int row) const;
  // The cursor as last shown.
  Cursor cursor() const { return cursor_; }

  // Every byte of the console stream so far (bells included).
  const std::string& transcript() const { return transcript_; }
  int bellCount() const { return bells_; }
  bool fullScreen() const { return fullScreen_; }

  // What reached the display since the last resetTraffic(): the number of
  // updates, and the cells that differed from the update before (what a
  // terminal that is sent only changed cells receives).
  int updatesShown() const { return updates_; }
  int cellsChanged() const { return cellsChanged_; }
  void resetTraffic() { updates_ = cellsChanged_ = 0; }

  bool begin(bool& colour, std::string& whyNot) override;
  void end() override { fullScreen_ = false; }
  void show(const Cells& cells, std::uint32_t changedRows, Cursor cursor) override;
  void consoleOutput(std::string_view bytes) override;
  KeyEvent nextKey() override;
  bool keyWaiting() override;
  void awaitKey() override;

 protected:
  // The cells shown so far are the program's cells as they are now.
  void startShownFrom(const Cells& cells) { shown_ = cells; }

 private:
  const Cells& readBack() const { return truth_ != nullptr ? *truth_ : shown_; }

  std::deque<KeyEvent> keys_;
  std::string transcript_;
  int bells_ = 0;
  bool colour_;
  const Cells* truth_;
  bool fullScreen_ = false;
  int idlePolls_ = 0;
  Cells shown_{};  // as the last update left the display
  Cursor cursor_{};
  int updates_ = 0;
  int cellsChanged_ = 0;
};

}  // namespace platform::testing
