// Where the screen's cells, console stream and keys go: the standard
// streams (batch mode, before initScreen), a real terminal (full-screen
// mode), or memory (tests). The cell operations of screen.h are the same on
// all of them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "fiximp/screen/cell_screen.h"
#include "fiximp/screen/screen.h"

namespace fiximp {

struct CursorState {
  int row = 0;
  int column = 0;
  bool shown = true;
};

// One key read from a backend.
struct KeyEvent {
  enum Kind { pressed, invalid, endOfInput } kind = endOfInput;
  Key key{};
};

class ScreenBackend {
 public:
  virtual ~ScreenBackend() = default;

  // initScreen: starts full-screen mode. False, with a message for the
  // user, when it cannot; `colour` is false for a monochrome display.
  virtual bool begin(bool& colour, std::string& whyNot) = 0;
  // endScreen: gives the display back.
  virtual void end() {}

  // The cells or the cursor may have changed; `changedRows` says which rows.
  virtual void show(const Cells& cells, std::uint32_t changedRows, CursorState cursor) = 0;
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

  // The yes/no question: a backend that reads whole lines (the standard
  // streams) returns true and reads them with readLine; the others get keys
  // and the screen layer echoes them into the cells.
  virtual bool readsLines() const { return false; }
  // A line of at most `limit` characters; nullopt at the end of input.
  virtual std::optional<std::string> readLine(std::size_t /*limit*/) { return std::nullopt; }
  // True when the user's Enter already moved the output to a new line.
  virtual bool lineEndEchoed() const { return false; }
};

// Makes `backend` the one in use (nullptr: the standard streams) and starts
// a fresh screen: blank cells in the normal attribute, cursor at (0, 0) and
// shown, no saved screen. For tests and for the layer itself.
void useScreenBackend(ScreenBackend* backend);

// The cells as they are now.
const Cells& screenCells();

}  // namespace fiximp
