// The screen layer's own state, shared by its source files only.
#pragma once

#include "fiximp/screen/screen_backend.h"

namespace fiximp::screen_detail {

struct SavedScreen {
  Cells cells{};
  int row = 0;
  int column = 0;
  bool shown = true;
};

struct ScreenState {
  CellBuffer cells;
  int row = 0;
  int column = 0;
  bool shown = true;
  bool colour = true;
  std::optional<SavedScreen> saved;
  ScreenBackend* backend = nullptr;  // nullptr: the standard streams
  int batchDepth = 0;                // open ScreenBatch guards
};

ScreenState& state();
ScreenBackend& backend();
// Hands what changed to the backend; every public operation ends with it.
// While a ScreenBatch is open it waits for the outermost one to end.
void present();
// present() even inside a batch: before the program waits for a key, and
// when the console stream writes (progress lines of a long run), the user
// must see the whole screen.
void presentNow();

// The console stream into the cells only: writes at the cursor, advancing,
// wrapping and scrolling. `consoleWrite` is this plus the backend's output.
void writeConsoleCells(std::string_view text);

}  // namespace fiximp::screen_detail
