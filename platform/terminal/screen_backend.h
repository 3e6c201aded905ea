// Where a program's screen cells, console stream and keys go: the standard
// streams (batch mode, before full-screen mode), a real terminal
// (full-screen mode), or memory (tests). A program's screen layer keeps the
// cells and hands them to the backend in use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/pc_key.h"
#include "platform/terminal/screen_cells.h"

namespace platform {

// One key read from a backend.
struct KeyEvent {
  enum Kind { pressed, invalid, endOfInput } kind = endOfInput;
  PcKey key{};
};

class ScreenBackend {
 public:
  virtual ~ScreenBackend() = default;

  // Starts full-screen mode. False, with a message for the
  // user, when it cannot. `colour` false on entry asks for the monochrome
  // display; on return it is false for a monochrome display.
  virtual bool begin(bool& colour, std::string& whyNot) = 0;
  // Gives the display back.
  virtual void end() {}

  // The cells or the cursor may have changed; `changedRows` says which rows.
  virtual void show(const Cells& cells, std::uint32_t changedRows, Cursor cursor) = 0;
  // The bytes of the console stream, after they went into the cells (a bell
  // character among them rings the bell).
  virtual void consoleOutput(std::string_view bytes) = 0;
  // Writes out what the console stream still holds back: 0 if all of its
  // output so far was written, else the errno of the first write that failed.
  virtual int flushConsoleOutput() { return 0; }

  // Waits for a key.
  virtual KeyEvent nextKey() = 0;
  virtual bool keyWaiting() = 0;
  // Waits until a key (or the end of input) is waiting; nextKey then takes it.
  virtual void awaitKey() = 0;

  // Line input: a backend that reads whole lines (the standard streams)
  // returns true and reads them with readLine; the others give keys and the
  // screen layer echoes them into the cells.
  virtual bool readsLines() const { return false; }
  // A line of at most `limit` characters; nullopt at the end of input.
  virtual std::optional<std::string> readLine(std::size_t /*limit*/) { return std::nullopt; }
  // True when the user's Enter already moved the output to a new line.
  virtual bool lineEndEchoed() const { return false; }
};

}  // namespace platform
