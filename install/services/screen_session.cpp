#include "install/services/screen_session.h"

#include "install/services/answer_side.h"
#include "install/services/attributes.h"
#include "install/services/break_checking.h"
#include "install/services/direct_output.h"
#include "install/services/display.h"
#include "install/services/program_end.h"
#include "install/services/screen_buffer.h"

namespace install {
namespace {

struct Remembered {
  TextMode mode = TextMode::Colour;
  unsigned char attribute = kClearing;
};

Remembered remembered;
TextMode selectedMode = TextMode::Colour;

void selectTextMode(TextMode mode) {
  selectedMode = mode;
  clearDisplay(kClearing);  // a mode change clears the screen
}

void giveBackFromTheMode() {
  selectRememberedTextMode();
  recolourForMonochrome();
  restoreBreakChecking();
  cursorOn();
}

}  // namespace

TextMode currentTextMode() { return selectedMode; }

void initScreen() {
  selectedMode = displayHasColour() ? TextMode::Colour : TextMode::Monochrome;
  remembered = {selectedMode, textAttribute()};
  selectTextMode(displayHasColour() ? TextMode::Colour : TextMode::Monochrome);
}

void selectRememberedTextMode() {
  if (selectedMode != remembered.mode) selectTextMode(remembered.mode);
}

void recolourForMonochrome() {
  if (monoDisplay) recolourDisplay(remembered.attribute);
}

void restoreDisplay() {
  clearScreen();
  giveBackFromTheMode();
}

void finishInstallation(int exitCode) {
  // A run that a file answers and a signal stopped ends as canceled, even
  // when the signal came after the last step.
  endIfSignalled();
  clearScreen();
  releaseScreenBuffer();
  giveBackFromTheMode();
  endInstaller(exitCode);
}

}  // namespace install
