// The status line, row 25: a key hint from column 1, and an error message
// ending at column 79 that stays until the next key.
#pragma once

#include <string>
#include <string_view>

namespace install {

enum class HintKind {
  EscToExit = 1,          // " Press Esc to exit "
  EnterOrEsc = 2,         // " Press Enter to continue, Esc to exit "
  EnterToContinue = 3,    // " Press Enter to continue "
};
void showHint(HintKind kind);
inline void showHint(int kind) { showHint(static_cast<HintKind>(kind)); }

// Shows the message at the right end of row 25; always false, so that a
// validator can end with it.
bool showError(std::string_view text);
bool errorShown();
// The message on the status line, or "" when none is shown.
std::string shownError();
// Clears the error area (column 38 to the end of row 25) if an error is
// shown; readKey and readKeyQuiet call it after each key.
void removeShownError();

}  // namespace install
