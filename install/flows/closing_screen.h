// The closing screen after a successful product installation.
#pragma once

namespace install {

// Shows the screen and waits for Esc; the caller ends the program.
void showClosingScreen();

}  // namespace install
