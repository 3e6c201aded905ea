// The closing screen after a successful product installation.
#pragma once

#include <string_view>

namespace install {

// Shows the screen and waits for Esc; the caller ends the program. A run
// that a file answers tells the screen's facts in one line instead, naming
// `productDirectory`.
void showClosingScreen(std::string_view productDirectory);

}  // namespace install
