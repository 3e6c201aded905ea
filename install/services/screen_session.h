// The start and the end of the installer's time on the display: the text
// mode, and giving the display back before the installer ends or starts
// another program.
#pragma once

namespace install {

// The two text modes: 80-column colour, and monochrome.
enum class TextMode { Colour = 3, Monochrome = 7 };
// The mode the display is in (the display must be open).
TextMode currentTextMode();

// Remembers the text mode and the direct-output attribute, and selects the
// monochrome mode on a monochrome display, the colour mode otherwise
// (selecting a mode clears the display).
void initScreen();
// Selects the mode remembered by initScreen, only when it differs from the
// current one.
void selectRememberedTextMode();
// With monoDisplay, every cell takes the attribute remembered at start, so
// that what is left on the display stays readable.
void recolourForMonochrome();

// clearScreen, the remembered mode, the monochrome recolouring, Ctrl-Break
// checking as it was, and the cursor on: before another program starts.
void restoreDisplay();
// The normal end: clearScreen, releaseScreenBuffer, then as restoreDisplay
// from the mode onwards, and the program ends with `exitCode`. The drive
// and directory stay as they are.
[[noreturn]] void finishInstallation(int exitCode);

}  // namespace install
