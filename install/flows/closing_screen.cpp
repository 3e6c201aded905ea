/*
 * Draws the last screen of a successful product installation, then reports the same outcome as one
 * line naming the directory, and ends by waiting for Esc.
 */
#include "install/flows/closing_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "install/services/answer_side.h"
#include "install/services/direct_output.h"
#include "install/services/prompts.h"
#include "install/services/screen_buffer.h"
#include "install/services/screen_layouts.h"
#include "install/services/status_line.h"

namespace install {
namespace {

// \x04 is the diamond bullet; \x11\xC4\xD9 draws the Enter key.
constexpr std::array<std::string_view, 13> kClosingLines = {
    "\x04 Tangrim has been successfully installed.",
    " ",
    "\x04 Before you start Tangrim, you should read the NOTELY document for",
    "  late-breaking information on this release. Go to the directory ",
    "  where you just installed Tangrim, type NOTELY at the DOS prompt,",
    "  then press (\x11\xC4\xD9).",
    "  If you want to print out the NOTELY file, type PRINT NOTELY at ",
    "  the DOS prompt.",
    " ",
    "\x04 To begin using Tangrim, press [Ctrl][Alt][Del] simultaneously",
    "  to reboot your system.",
    "  Then, change to the directory in which Tangrim is installed,",
    "  and type \"tangrim\" (\x11\xC4\xD9).",
};

}  // namespace

// The boxed text is fixed and never names the directory; `productDirectory` goes only into the
// reported line. An empty one would leave a gap there: "installed in : read NOTELY".
void showClosingScreen(std::string_view productDirectory) {
  clearScreen();
  clearScreenBuffer();
  showTitleScreen({3, 3, 77, 21, 4}, " TANGRIM INSTALLATION ", kClosingLines);
  showHint(HintKind::EscToExit);
  // The view is copied into a std::string so that `+` can join it to the literals.
  reportStep("Tangrim has been successfully installed in " + std::string(productDirectory) +
             ": read NOTELY there for late-breaking information, then reboot and type \"tangrim\" in that directory");
  // Waiting comes last because the text, the hint and the report must be out before the program
  // blocks on the user.
  waitForEscape();
}

}  // namespace install
