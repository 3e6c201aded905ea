// fiximp's screen in memory, for tests: keys come from a script, every cell
// can be read back, the console stream is kept as a transcript.
//
//   MemoryScreen screen;               // in use until it is destroyed
//   screen.typeText("abc");
//   screen.pushKeys({keys::enter});
//   runTheForm();
//   EXPECT_EQ(screen.rowText(0), "Spec File Name: abc");
#pragma once

#include "fiximp/screen/screen_backend.h"
#include "platform/testing/memory_backend.h"

namespace fiximp {

using platform::testing::ScriptedKeysExhausted;

class MemoryScreen final : public platform::testing::MemoryBackend {
 public:
  // Takes over the screen with fresh blank cells; `colour` is what
  // initScreen will report. Cells read back are the screen's own, also
  // inside a ScreenBatch.
  explicit MemoryScreen(bool colour = true) : MemoryBackend(colour, &screenCells()) {
    useScreenBackend(this);
    startShownFrom(screenCells());
  }
  // Gives the screen back to the standard streams.
  ~MemoryScreen() override { useScreenBackend(nullptr); }
};

}  // namespace fiximp
